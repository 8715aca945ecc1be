// The main window's keys: command and menu soft keys, menu items, status keys, the pendant's
// keys and the keys of the edit controls.
#include "app/ConfExtAx.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

#include "app/Pendant.h"
#include "app/QtText.h"
#include "app/frmSplash.h"
#include "common/FileIo.h"
#include "common/RunTimeError.h"
#include "common/UiPort.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "grids/CellEditor.h"
#include "grids/ChangeHistory.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/EditKeys.h"
#include "grids/GridFill.h"
#include "grids/qt/ParamGrid.h"
#include "madata/ControlType.h"
#include "save/Archive.h"
#include "save/MadaSave.h"
#include "servo/FileChooser.h"
#include "servo/ServoCalculation.h"
#include "servo/ServoFileModel.h"
#include "servo/ServoFileReader.h"
#include "servo/ServoFileSave.h"

namespace morvane {

namespace {

// A failing step of a tab activation is skipped; the activation goes on with the next one.
template <typename Step> void Skipping(Step step) {
    // Only a RunTimeError is swallowed here. Any other exception type still leaves through the
    // caller.
    try {
        step();
    } catch (const RunTimeError&) {
    }
}

} // namespace

// ---- soft keys, menus, status keys ---------------------------------------------------------

bool ConfExtAx::InputLocked() const {
    // A refused entry clears g_bEditActive while its editor stays open; acting then would
    // file the entry under whatever the window shows next.
    return g_bEditActive || g_bSafetyActive || CellEditorOpen();
}

// Refuses an index outside the tab bar, a disabled tab, or any click while InputLocked holds.
// Otherwise it checks the matching one of the five window-menu items, selects the tab and runs
// that tab's activation.
void ConfExtAx::mnusubwindow_Click(int nIndex) {
    if (nIndex < 0 || nIndex >= LsrTab->count() || !LsrTab->isTabEnabled(nIndex) || InputLocked()) {
        return;
    }
    for (int i = 0; i < 5; ++i) {
        mnusubwindow[i]->setChecked(i == nIndex);
    }
    // The tab bar's signals stay silent while the selection changes. The activation itself is done
    // once by ShowActiveTab on the next line.
    SelectTabQuietly(nIndex);
    ShowActiveTab();
    // Any busy pointer left on by the activation is turned off once the tab is shown.
    Ui().SetBusyPointer(false);
}

// A click on the tab bar takes the same checks as the window menu, so a disabled or locked tab is
// refused here too.
void ConfExtAx::LsrTab_Click(int nIndex) {
    mnusubwindow_Click(nIndex);
}

// Command keys: 0 starts a cell edit, 1 reviews changes, 2 undoes, 3 calculates servo parameters,
// 4 redoes, 5 saves and 6 exits. Every key is refused while InputLocked holds.
void ConfExtAx::BtnCmd_Click(int nIndex) {
    if (InputLocked()) {
        return;
    }
    switch (nIndex) {
    case 0: {
        // ActiveKinGrid is nullptr unless g_sActiveKinGrid names one of the three kinematics
        // grids. A grid hidden on another tab is not focused.
        ParamGrid* pKin = ActiveKinGrid();
        if (pKin && pKin->isVisible()) {
            pKin->setFocus();
        }
        StartCellEdit();
        break;
    }
    case 1:
        // The window is locked while the review runs, and the tab is rebuilt afterwards, because
        // the review can withdraw changes the grids still show.
        EnableMainControls(false);
        Ui().ReviewChanges();
        EnableMainControls(true);
        ShowActiveTab();
        break;
    case 2:
    case 4:
        // On the servo-file tab undo and redo walk its own edits, never a machine-data change
        // the tab does not show.
        if (SelectedTab() == 4 ? (nIndex == 2 ? UndoServoChange() : RedoServoChange())
                               : (nIndex == 2 ? UndoChange() : RedoChange())) {
            // The tab is rebuilt only when the undo or redo reported that it changed something.
            ShowActiveTab();
        }
        break;
    case 3:
        EnableMainControls(false);
        // Only the servo-file tab calculates, and its calculated grid is rebuilt only when
        // CalcServoParameters succeeds.
        if (SelectedTab() == 4 && CalcServoParameters()) {
            GridCaption caption;
            BuildServoCalcGridNew(SF_CalcDataGrid->Model(), caption);
            SF_CalcDataGrid->Redraw();
        }
        EnableMainControls(true);
        break;
    case 5:
        EnableMainControls(false);
        // Tabs 0 to 3 show machine data, tab 4 the servo file.
        if (SelectedTab() <= 3) {
            SaveMachineData(false);
            // The save question's review may have withdrawn changes the grids still show.
            ShowActiveTab();
        } else if (SaveServoFile(false)) {
            // The servo tab is redrawn only after a save that succeeded.
            ShowServoFileTab();
        }
        EnableMainControls(true);
        break;
    case 6:
        EnableMainControls(false);
        // The lock is released again afterwards for the case that the program goes on running.
        ExitProgram(true);
        EnableMainControls(true);
        break;
    default:
        break;
    }
}

// Only keys 0, 1, 2 and 7 have a menu. The enabled state of the window and servo menu items is
// copied from the globals each time the menu opens.
void ConfExtAx::BtnMenu_Click(int nIndex) {
    if (InputLocked()) {
        return;
    }
    QMenu* pMenu = nullptr;
    switch (nIndex) {
    case 0:
        pMenu = mnuFile;
        break;
    case 1:
        pMenu = mnuwindow;
        for (int i = 0; i < 5; ++i) {
            mnusubwindow[i]->setEnabled(g_abWindowMenuEnabled[i]);
        }
        break;
    case 2:
        pMenu = mnuServofile;
        for (QAction* pItem : mnuSubServofile) {
            pItem->setEnabled(g_bServoMenuEnabled);
        }
        break;
    case 7:
        pMenu = mnuInfo;
        break;
    default:
        break;
    }
    if (pMenu) {
        const QRect key = BtnMenu[nIndex]->geometry();
        // The menu opens at a fixed height of 452 twips in window coordinates, whatever the key's
        // own top is.
        const int nTop = TwipsToPixels(452);
        // Key 7's menu is right-aligned with the key. For example, a key whose right edge is 799
        // and a menu 200 pixels wide gives a left of 600, so the menu spans 600 to 799.
        const int nLeft = nIndex == 7 ? key.right() + 1 - pMenu->sizeHint().width() : key.left();
        pMenu->popup(mapToGlobal(QPoint(nLeft, nTop)));
    }
    // This also runs for keys without a menu. popup does not block, so the grid gets the focus
    // back while the menu is still shown.
    SetFocusToActiveGrid();
}

// File menu: 0 exports an archive, 1 imports one, 3 exits. Any other item acts as Escape. Unlike
// the command keys, only an open cell editor refuses an item.
void ConfExtAx::mnusubfile_Click(int nIndex) {
    if (CellEditorOpen()) {
        return;
    }
    switch (nIndex) {
    case 0:
        EnableMainControls(false);
        ExportArchive();
        EnableMainControls(true);
        // The lock is released first, because EnableMainControls(true) clears g_bEditActive, which
        // would otherwise make mnusubwindow_Click refuse tab 0.
        mnusubwindow_Click(0);
        break;
    case 1:
        EnableMainControls(false);
        ImportArchive();
        // A RunTimeError in any of these rebuilds skips the rest of this block. The import still
        // goes on to unlock and show the general tab.
        Skipping([this] {
            RefreshGeneralLabels();
            BuildExtAxesGrid(ExAxDataGrid->Model());
            ExAxDataGrid->Redraw();
            BuildExtKinGrid(ExKinDataGrid->Model());
            ExKinDataGrid->Redraw();
        });
        EnableMainControls(true);
        mnusubwindow_Click(0);
        break;
    case 3:
        EnableMainControls(false);
        ExitProgram(true);
        EnableMainControls(true);
        break;
    default:
        // Items such as 2 send an Escape to the focused widget.
        SendKeyToWindow(Qt::Key_Escape, Qt::NoModifier);
        break;
    }
}

// Only item 0 does anything: it shows the version in a local splash window while the main controls
// are locked.
void ConfExtAx::mnuSubInfo_Click(int nIndex) {
    if (nIndex != 0 || CellEditorOpen()) {
        return;
    }
    frmSplash splash(this);
    EnableMainControls(false);
    splash.Show_Version();
    EnableMainControls(true);
    ShowActiveTab();
}

// Returns whether the servo-file action may go on. Item 2 asks a Yes/No question with No as the
// default. The others offer to save, and Yes goes on only if the save succeeds, while Cancel
// stops.
bool ConfExtAx::PendingServoChangesSettled(int nIndex) {
    if (nIndex == 2) {
        return MsgBox(T("DoYouWantDeleteTheEntries"), MsgButtons::YesNo, MsgIcon::Question,
                      MsgAnswer::No) == MsgAnswer::Yes;
    }
    switch (MsgBox(T("DoYouWantSaveServoFileChanges"), MsgButtons::YesNoCancel, MsgIcon::Question,
                   MsgAnswer::Yes)) {
    case MsgAnswer::Yes:
        return SaveServoFile(true);
    case MsgAnswer::No:
        return true; // the changes are dropped with the data model
    default:
        return false;
    }
}

// Servo menu items: 0 opens a file, 1 and 2 start a new layout, and 4 saves. Item 3 and any index
// outside 0 to 4 are ignored.
void ConfExtAx::mnuSubServofile_Click(int nIndex) {
    if (nIndex < 0 || nIndex > 4 || nIndex == 3 || CellEditorOpen()) {
        return;
    }
    if (SelectedTab() != 4) {
        mnusubwindow_Click(4);
    }
    // mnusubwindow_Click refuses a disabled or locked servo tab, and then the item does nothing.
    if (SelectedTab() != 4) {
        return;
    }
    if (nIndex == 4) {
        // Save goes through command key 5, so the command key's own lock check applies to it.
        BtnCmd_Click(5);
        return;
    }
    EnableMainControls(false);
    // Only unsaved servo edits lead to a question. A refusal unlocks the window and leaves the
    // data as it was.
    if (!g_colSFChanges.Empty() && !PendingServoChangesSettled(nIndex)) {
        EnableMainControls(true);
        return;
    }
    // This runs before the file dialog, so a cancelled open still finds the servo data reset and
    // g_sServoMode unchanged.
    InitServoFileData();
    if (nIndex == 0) {
        const std::string sPath =
            ShowFileDialog(true, "servo", g_sMadaPath, "Servo-File", T("OpenServoFile"), "");
        if (!sPath.empty() && FileExists(sPath)) {
            HideAllGrids();
            EnableMainControls(false);
            ReadServoFile(sPath);
            // Only the file name is kept. For example, /data/a.servo is stored as a.servo.
            g_sServoFileName = FromPath(ToPath(sPath).filename());
            g_sServoMode = "OPEN";
            ShowServoOpenLayout();
        }
    } else {
        if (nIndex == 1) {
            // Item 1 starts the view list from the calculated list. Item 2 does not copy it.
            g_colSFViewList = g_colSFCalcList;
        }
        HideAllGrids();
        ShowServoNewLayout();
    }
    EnableMainControls(true);
}

// Status keys: 0 moves to the next enabled tab, 1 to the previous one, 4 sends Tab and 5 sends
// Shift+Tab.
void ConfExtAx::StatKeyLSt_Click(int nIndex) {
    switch (nIndex) {
    case 0:
    case 1: {
        if (InputLocked()) {
            return;
        }
        const int nStep = nIndex == 0 ? 1 : -1;
        // There is no wrap-around. For example, from tab 2 with tab 3 disabled, key 0 goes to tab
        // 4, while from tab 4 it does nothing.
        for (int i = SelectedTab() + nStep; i >= 0 && i < LsrTab->count(); i += nStep) {
            if (LsrTab->isTabEnabled(i)) {
                mnusubwindow_Click(i);
                return;
            }
        }
        return;
    }
    case 4:
        SendKeyToWindow(Qt::Key_Tab, Qt::NoModifier);
        return;
    case 5:
        SendKeyToWindow(Qt::Key_Backtab, Qt::ShiftModifier);
        return;
    default:
        return;
    }
}

// The press and release are delivered synchronously to the focus widget. Without one they go to
// the active window, or else to this window.
void ConfExtAx::SendKeyToWindow(int nKey, Qt::KeyboardModifiers modifiers) {
    QWidget* pTarget = QApplication::focusWidget();
    if (!pTarget) {
        pTarget = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    }
    QKeyEvent press(QEvent::KeyPress, nKey, modifiers);
    QApplication::sendEvent(pTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, modifiers);
    QApplication::sendEvent(pTarget, &release);
}

// ---- pendant -------------------------------------------------------------------------------

void ConfExtAx::Zep1_KeyEvent(int nKeyCode) {
    // Pendant codes 113 to 133 stand for F2 to F22. 113 gives command 0, 114 to 117 commands 1 to
    // 4, 118 command 5 and 119 command 6. 120 to 127 give menu keys 0 to 7, and 128, 129, 132 and
    // 133 give status keys 0, 1, 4 and 5. 130, 131 and other codes do nothing.
    switch (nKeyCode) {
    case 113:
        BtnCmd_Click(0);
        break;
    case 114:
    case 115:
    case 116:
    case 117:
        // For example, code 116 (F5) calls BtnCmd_Click(3).
        BtnCmd_Click(nKeyCode - 113);
        break;
    case 118:
        BtnCmd_Click(5);
        break;
    case 119:
        BtnCmd_Click(6);
        break;
    case 128:
        StatKeyLSt_Click(0);
        break;
    case 129:
        StatKeyLSt_Click(1);
        break;
    case 132:
        StatKeyLSt_Click(4);
        break;
    case 133:
        StatKeyLSt_Click(5);
        break;
    default:
        // For example, code 127 calls BtnMenu_Click(7), the info menu.
        if (nKeyCode >= 120 && nKeyCode <= 127) {
            BtnMenu_Click(nKeyCode - 120);
        }
        break;
    }
}

void ConfExtAx::Zep1_EscapeEvent() {
    // Escape is passed on only while neither an edit lock nor the safety screen is active.
    if (!g_bEditActive && !g_bSafetyActive) {
        SendKeyToWindow(Qt::Key_Escape, Qt::NoModifier);
    }
}

bool ConfExtAx::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // The edit controls get every non-pendant key first, while pendant keys fall through to the
    // pendant handling below.
    if (pEvent->type() == QEvent::KeyPress &&
        (pWatched == ChangeTb || pWatched == ChangeTb2 || pWatched == ChangeCombo) &&
        PendantKeyCode(static_cast<QKeyEvent*>(pEvent)->key()) == 0) {
        return EditControlKey(pWatched, static_cast<QKeyEvent*>(pEvent));
    }
    if (pEvent->type() == QEvent::FocusIn && (pWatched == ChangeTb || pWatched == ChangeTb2)) {
        // At once, not queued: a key typed right after Enter must replace the whole value.
        static_cast<QLineEdit*>(pWatched)->selectAll();
    }
    // Ctrl+Z and Ctrl+Y act only in widgets of this window with no modal dialog open. Any extra
    // modifier, such as Ctrl+Shift+Z, is not matched.
    if (pEvent->type() == QEvent::KeyPress && pWatched->isWidgetType() &&
        static_cast<QWidget*>(pWatched)->window() == this && !QApplication::activeModalWidget()) {
        // Undo and redo of the keyboard, as the soft keys give them.
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->modifiers() == Qt::ControlModifier &&
            (pKey->key() == Qt::Key_Z || pKey->key() == Qt::Key_Y)) {
            BtnCmd_Click(pKey->key() == Qt::Key_Z ? 2 : 4);
            return true;
        }
    }
    if (pEvent->type() == QEvent::KeyPress && pWatched->isWidgetType()) {
        const int nCode = PendantKeyCode(static_cast<QKeyEvent*>(pEvent)->key());
        if (nCode != 0 && QApplication::activePopupWidget()) {
            // A soft key's pop-up menu is open: it takes its own keys, the pendant's act
            // only once it is closed.
            return true;
        }
        const QWidget* pModal = QApplication::activeModalWidget();
        // The pendant reaches the main window, and through it the safety screen, but not a
        // message box or file dialog that is open.
        if (nCode != 0 && (!pModal || qobject_cast<const frmSplash*>(pModal))) {
            Zep1_KeyEvent(nCode);
            return true;
        }
    }
    // Everything not taken above goes on to the normal event handling.
    return QWidget::eventFilter(pWatched, pEvent);
}

// Returns true when the key is consumed. Keys are first turned into a character code that
// FinishCellEdit and EditBoxAcceptsKey understand.
bool ConfExtAx::EditControlKey(QObject* pControl, QKeyEvent* pEvent) {
    const int nKey = pEvent->key();
    const QString sText = pEvent->text();
    // The code starts as the first UTF-16 unit of the key's text, or 0 for a key without text.
    int nAscii = sText.isEmpty() ? 0 : sText.at(0).unicode();
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
        nAscii = kKeyEnter;
    } else if (nKey == Qt::Key_Escape) {
        nAscii = kKeyEscape;
    } else if (nKey == Qt::Key_Backspace) {
        nAscii = 8;
    } else if (nKey == Qt::Key_Delete) {
        // X11 gives Delete the character 127; it edits like the arrows, the filter is not asked.
        nAscii = 0;
    }
    if (pControl == ChangeCombo) {
        if (nAscii != 0) {
            // Any key with a code, Backspace included, hands the combo's current text to
            // FinishCellEdit.
            FinishCellEdit(nAscii, FromQt(ChangeCombo->currentText()), "", "ChangeCombo");
            SetFocusToActiveGrid();
        }
        // Other keys keep their meaning in the list.
        return nAscii == kKeyEnter || nAscii == kKeyEscape;
    }
    // Down moves from the first text box to the second and Up moves back. Enter or Escape in
    // either box passes both texts, with the name of the box the key came from.
    const bool bFirst = pControl == ChangeTb;
    if (nAscii == kKeyEnter || nAscii == kKeyEscape) {
        FinishCellEdit(nAscii, FromQt(ChangeTb->text()), FromQt(ChangeTb2->text()),
                       bFirst ? "ChangeTb" : "ChangeTb2");
        SetFocusToActiveGrid();
        return true;
    }
    if (bFirst && nKey == Qt::Key_Down) {
        FocusEditControl(EditControl::ChangeTb2);
        return true;
    }
    if (!bFirst && nKey == Qt::Key_Up) {
        FocusEditControl(EditControl::ChangeTb);
        return true;
    }
    // Characters the filter refuses are swallowed. Keys without a character, such as the arrows
    // and Delete, are left to the box.
    return nAscii != 0 && !EditBoxAcceptsKey(nAscii);
}

} // namespace morvane
