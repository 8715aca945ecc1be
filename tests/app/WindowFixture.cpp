/*
 * Implements the GUI test fixture. SetUp copies the demo controller into a temp folder and points
 * the options and XDG folders at it. StartAnswering runs the program's Main on a new window with a
 * LiveUi and a watcher for the safety screen, returning false when the program ends. BoxAnswers
 * polls the active modal widget with a zero-interval timer, answering file dialogs from a path
 * queue and message boxes from a button queue while recording what each box showed. TearDown
 * releases the window, connection and locks, then fails the test on any unanswered, unexpected or
 * leftover answer.
 */
#include "tests/app/WindowFixture.h"

#include <QKeyEvent>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/QtText.h"
#include "app/Startup.h"
#include "common/SingleInstance.h"
#include "controller/ControllerConnection.h"
#include "controller/ControllerLock.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/GridFill.h"
#include "grids/qt/ParamGrid.h"
#include "madata/ControlType.h"
#include "madata/MadaStore.h"
#include "servo/ServoFileModel.h"

namespace morvane::test {

namespace {

// Only the first match is replaced; if sFind is missing, the ASSERT fails the test and returns
// before anything is written.
void ReplaceInFile(const std::filesystem::path& file, const std::string& sFind,
                   const std::string& sReplace) {
    std::string sText = ReadBytes(file);
    const std::size_t pos = sText.find(sFind);
    ASSERT_NE(pos, std::string::npos) << sFind << " not in " << file;
    sText.replace(pos, sFind.size(), sReplace);
    std::ofstream(file, std::ios::binary) << sText;
}

// Every global the window's run leaves behind, back to a fresh process's state.
void ResetProgramState() {
    g_sMachineDat.clear();
    g_bVarDefsLoaded = false;
    g_bSafetyActive = false;
    g_bEditActive = false;
    g_sServoMode.clear();
    g_sControlType.clear();
    // The one flag reset to true; the others go back to false or empty.
    g_bRobotModelTrafo = true;
    g_nCurEtNr = 0;
    g_sActiveGenGrid.clear();
    g_sActiveKinGrid.clear();
    g_sActiveSFGrid.clear();
    for (bool& bEnabled : g_abWindowMenuEnabled) {
        bEnabled = true;
    }
    g_bServoMenuEnabled = true;
    // Fresh collections, so one test's pending changes cannot trigger save questions in the next.
    g_colSFChanges = KeyedCollection();
    g_colMadaChanges = KeyedCollection();
}

} // namespace

void LiveUi::EndProgram() {
    // Thrown instead of exiting the process, so StartAnswering can catch it and return false.
    throw ProgramEnded{};
}

void BoxAnswers::Listen() {
    // A zero interval fires on each pass of the event loop, including the nested loop of a modal
    // box's exec(), which is how a box gets answered while its caller is blocked.
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerActiveBox(); });
    m_timer.start();
}

void BoxAnswers::ClearRecords() {
    texts.clear();
    buttons.clear();
    defaults.clear();
    icons.clear();
}

void BoxAnswers::AnswerFileDialog(QFileDialog& dialog) {
    // Every file dialog is counted, even an unexpected one.
    ++nFileDialogs;
    if (m_files.empty()) {
        unexpected.push_back("file dialog: " + dialog.windowTitle().toStdString());
        dialog.reject();
        return;
    }
    const std::string sPath = m_files.front();
    m_files.pop_front();
    // An empty queued path cancels the dialog, as a user pressing Cancel would.
    if (sPath.empty()) {
        dialog.reject();
        return;
    }
    dialog.selectFile(ToQt(sPath));
    QMetaObject::invokeMethod(&dialog, "accept");
}

void BoxAnswers::AnswerActiveBox() {
    // File dialogs are checked first, and a visible one takes the whole tick.
    if (auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        pDialog && pDialog->isVisible()) {
        AnswerFileDialog(*pDialog);
        return;
    }
    auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Nothing modal yet, or not yet visible: the next tick tries again.
    if (!pBox || !pBox->isVisible()) {
        return;
    }
    const std::string sText = pBox->text().toStdString();
    texts.push_back(sText);
    buttons.push_back(pBox->standardButtons());
    defaults.push_back(pBox->standardButton(pBox->defaultButton()));
    icons.push_back(pBox->icon());
    QAbstractButton* pButton = nullptr;
    if (m_answers.empty()) {
        unexpected.push_back(sText);
        // With no scripted answer, the escape button closes the box, and TearDown reports its
        // text.
        pButton = pBox->escapeButton();
    } else if (m_answers.front() == QMessageBox::NoButton) {
        // A NoButton entry marks a caption answer; m_labels is popped with it, so the two queues
        // stay in step. If several buttons share the caption, the last one is pressed.
        m_answers.pop_front();
        const QString sCaption = m_labels.front();
        m_labels.pop_front();
        for (QAbstractButton* pCandidate : pBox->buttons()) {
            if (pCandidate->text() == sCaption) {
                pButton = pCandidate;
            }
        }
        if (!pButton) {
            unexpected.push_back("no button " + sCaption.toStdString() + " in: " + sText);
        }
    } else {
        // button() gives null when the box lacks that standard button; the answer is used up
        // either way.
        pButton = pBox->button(m_answers.front());
        m_answers.pop_front();
        if (!pButton) {
            unexpected.push_back("no such button in: " + sText);
        }
    }
    if (pButton) {
        pButton->click();
    } else {
        // Without a button to click, reject() still closes the box, so the modal loop returns.
        pBox->reject();
    }
}

void EnsureQtApplication() {
    // Created once per process and never deleted; argc and argv are static because QApplication
    // must keep them valid for its whole life.
    static QApplication* pApp = [] {
        static int argc = 1;
        static char sName[] = "test_app";
        static char* argv[] = {sName, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)pApp;
}

void WindowTest::SetUp() {
    EnsureQtApplication();
    // Listening starts before anything can raise a box.
    boxAnswers.Listen();
    ResetProgramState();
    const std::string sTemp = temp.Path().string();
    // Private XDG folders keep the default log and other state inside the temp folder; setenv
    // overwrites any earlier value.
    setenv("XDG_STATE_HOME", (sTemp + "/state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (sTemp + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (sTemp + "/data").c_str(), 1);
    const std::filesystem::path image = temp.Path() / "image";
    std::filesystem::copy(SourceDir() / "data" / "demo-controller", image,
                          std::filesystem::copy_options::recursive);
    // The Mada folder is created, since options.sMadaDir points at it, with a trailing slash.
    std::filesystem::create_directories(image / "R1" / "Mada");
    options.sIniFile = (SourceDir() / "data" / "Morvan.ini").string();
    options.sControllerDir = image.string();
    options.sMadaDir = (image / "R1" / "Mada").string() + "/";
    options.sLockFile = sTemp + "/morvane.lock";
}

void WindowTest::TearDown() {
    // Deletes timers left as direct children of qApp, such as WhenModalShown watchers whose modal
    // never came; BoxAnswers' own timer has no parent and is not touched.
    for (QTimer* pTimer : qApp->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        delete pTimer;
    }
    // The window goes first; then the Ui port is reset to ui and the connection and both locks are
    // released, so the next test starts unlocked.
    m_pWindow.reset();
    SetUi(&ui);
    DisconnectController();
    ReleaseSingleInstance();
    ReleaseControllerLock();
    // The streamed front() is evaluated only when the expectation fails, that is, when the vector
    // is not empty.
    EXPECT_TRUE(ui.unexpected.empty()) << ui.unexpected.front();
    EXPECT_EQ(ui.nPendingAnswers(), 0) << "scripted answers left over";
    EXPECT_TRUE(boxAnswers.unexpected.empty()) << boxAnswers.unexpected.front();
    EXPECT_EQ(boxAnswers.nPending(), 0) << "box answers left over";
}

void WindowTest::EditMachineDat(const std::string& sFind, const std::string& sReplace) {
    ReplaceInFile(temp.Path() / "image" / "R1" / "$MACHINE.DAT", sFind, sReplace);
}

void WindowTest::EditControllerIni(const std::string& sFind, const std::string& sReplace) {
    ReplaceInFile(temp.Path() / "image" / "controller.ini", sFind, sReplace);
}

bool WindowTest::Start() {
    return StartAnswering([](frmSplash& splash) { splash.Cmd_Cont->click(); });
}

bool WindowTest::StartAnswering(std::function<void(frmSplash&)> onSafety) {
    if (options.sControllerDir.empty()) {
        // With no controller folder the server provider is removed, so connecting fails.
        SetServerProvider(nullptr);
    } else {
        SetControllerImage(options.sControllerDir);
    }
    m_pWindow = std::make_unique<ConfExtAx>(options);
    m_liveUi.SetMainWindow(m_pWindow.get());
    SetUi(&m_liveUi);
    // Armed before Main, which blocks in the safety screen's modal loop until onSafety closes it.
    WhenModalShown<frmSplash>([this, onSafety](frmSplash& splash) {
        ++nSafetyShown;
        onSafety(splash);
    });
    try {
        Main(*m_pWindow);
    } catch (const ProgramEnded&) {
        return false;
    }
    // The offscreen platform leaves the window inactive; activating it and pumping events lets key
    // tests begin on it.
    m_pWindow->activateWindow();
    QApplication::processEvents();
    return true;
}

std::string WindowTest::Shown(const std::string& sText) {
    // Converting through ToQt gives the UTF-8 form a box displays.
    return ToQt(sText).toStdString();
}

std::vector<std::string> WindowTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const std::string& sShown : boxAnswers.texts) {
        texts.push_back(FromQt(QString::fromStdString(sShown)));
    }
    return texts;
}

void WindowTest::QueueKey(Qt::Key key, const QString& sText, Qt::KeyboardModifiers modifiers) {
    // Keys go to the window that has the focus, such as an open box, otherwise to the main window.
    QWindow* pWindow = QGuiApplication::focusWindow();
    if (!pWindow) {
        pWindow = W().windowHandle();
    }
    // Press and release are only posted; nothing is handled until the event loop runs, for example
    // in Settle.
    QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyPress, key, modifiers, sText));
    QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyRelease, key, modifiers, sText));
}

void WindowTest::QueueText(const QString& sText) {
    for (const QChar c : sText) {
        // Qt's key codes of letters, digits and signs are their upper-case characters.
        QueueKey(static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
    }
}

void WindowTest::Settle() {
    // Five passes, each handling pending events and, if no box or popup is open, reactivating the
    // main window.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        // As a desktop does once a box has closed; the offscreen platform leaves the main
        // window inactive.
        if (m_pWindow && !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
            !m_pWindow->isActiveWindow()) {
            m_pWindow->activateWindow();
        }
    }
}

void WindowTest::GoTo(const std::string& sName, int nCol) {
    auto* pGrid = qobject_cast<ParamGrid*>(QApplication::focusWidget());
    ASSERT_NE(pGrid, nullptr);
    // Row 0 is skipped; if sName is missing, nRow reaches Rows() and the assertion reports the
    // name.
    int nRow = 1;
    while (nRow < pGrid->Model().Rows() && pGrid->Model().Text(nRow, 0) != sName) {
        ++nRow;
    }
    ASSERT_LT(nRow, pGrid->Model().Rows()) << sName;
    // Each arrow key is handled before the next is posted, so the grid's position is current for
    // the next choice.
    const auto step = [this](Qt::Key key) {
        QueueKey(key);
        Settle();
    };
    // At most 40 row steps and 20 column steps, so a grid that stops moving fails the assertions
    // below instead of looping forever.
    for (int i = 0; i < 40 && pGrid->Row() != nRow; ++i) {
        step(pGrid->Row() < nRow ? Qt::Key_Down : Qt::Key_Up);
    }
    for (int i = 0; i < 20 && pGrid->Col() != nCol; ++i) {
        step(pGrid->Col() < nCol ? Qt::Key_Right : Qt::Key_Left);
    }
    ASSERT_EQ(pGrid->Row(), nRow);
    ASSERT_EQ(pGrid->Col(), nCol);
}

} // namespace morvane::test
