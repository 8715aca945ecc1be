// GUI tests: the main window started offscreen on a copy of the demo controller, with the
// program's own Ui port (real boxes, answered by pressing their buttons, and the real lock of
// the window), a private lock file and private XDG folders.
#pragma once

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConfExtAx.h"
#include "app/QtUi.h"
#include "app/frmSplash.h"
#include "tests/support/TestSupport.h"

namespace morvane::test {

// The one QApplication of the test process.
void EnsureQtApplication();

// Runs onShown with the next modal window of type W as soon as it is up (it must close it).
template <typename W> void WhenModalShown(std::function<void(W&)> onShown) {
    auto* pTimer = new QTimer(qApp);
    pTimer->setInterval(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, onShown] {
        if (auto* pModal = qobject_cast<W*>(QApplication::activeModalWidget())) {
            pTimer->stop();
            pTimer->deleteLater();
            onShown(*pModal);
        }
    });
    pTimer->start();
}

// The program's own Ui port with real boxes and dialogs; only the end of the program is turned
// into ProgramEnded, so that a test sees it.
class LiveUi : public QtUi {
public:
    [[noreturn]] void EndProgram() override;
};

// Answers the real message boxes and file dialogs: every box that comes up modal is recorded
// and closed by pressing the next button of the queue, every file dialog gets the next path of
// its queue ("" cancels it); one nobody expected is recorded as unexpected and cancelled.
class BoxAnswers {
public:
    // Watches for boxes from now on; the Qt application must exist.
    void Listen();
    void Press(QMessageBox::StandardButton button) { m_answers.push_back(button); }
    // Presses the box's own button of this caption (one that is no standard button).
    void PressLabelled(const QString& sCaption) {
        m_answers.push_back(QMessageBox::NoButton);
        m_labels.push_back(sCaption);
    }
    void ChooseFile(std::string sPath) { m_files.push_back(std::move(sPath)); }
    int nPending() const { return static_cast<int>(m_answers.size() + m_files.size()); }

    std::vector<std::string> texts;                    // the boxes' texts as shown, UTF-8
    std::vector<QMessageBox::StandardButtons> buttons; // the boxes' buttons
    std::vector<QMessageBox::StandardButton> defaults;
    std::vector<QMessageBox::Icon> icons;
    // Forgets the boxes recorded so far.
    void ClearRecords();
    std::vector<std::string> unexpected;
    int nFileDialogs = 0;

private:
    void AnswerActiveBox();
    void AnswerFileDialog(QFileDialog& dialog);
    QTimer m_timer;
    std::deque<QMessageBox::StandardButton> m_answers;
    std::deque<QString> m_labels; // for each NoButton answer, in order
    std::deque<std::string> m_files;
};

class WindowTest : public ::testing::Test {
public:
    // Text edits of the controller's $MACHINE.DAT and controller.ini before the start.
    void EditMachineDat(const std::string& sFind, const std::string& sReplace);
    void EditControllerIni(const std::string& sFind, const std::string& sReplace);
    // Form_Load up to the safety screen, continued there; false when the program ended.
    bool Start();
    // The window with the safety screen answered by onSafety instead of Continue.
    bool StartAnswering(std::function<void(frmSplash&)> onSafety);
    ConfExtAx& W() { return *m_pWindow; }
    // A language text (Windows-1252) as a box shows it, UTF-8.
    static std::string Shown(const std::string& sText);
    // The texts of the boxes answered so far, Windows-1252 like the language texts.
    std::vector<std::string> BoxTexts() const;
    // Posts the keys to the window that has the focus, all before any of them is handled, as
    // the keys of a fast typist arrive; Settle() then lets the program handle them and gives
    // the main window back its activation after a box, as a desktop does.
    void QueueKey(Qt::Key key, const QString& sText = {},
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void QueueText(const QString& sText);
    void Settle();
    // Arrow keys, each handled before the next, to the row of sName, column nCol, in the grid
    // that has the focus.
    void GoTo(const std::string& sName, int nCol);

protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Stands in for the program's exit procedure: records each ExitProgram call and ends the
    // program, or returns as after No to the exit question.
    ScriptedUi ui;
    TempDir temp;
    StartOptions options;
    int nSafetyShown = 0;
    BoxAnswers boxAnswers;
    std::unique_ptr<ConfExtAx> m_pWindow;

private:
    LiveUi m_liveUi;
};

} // namespace morvane::test
