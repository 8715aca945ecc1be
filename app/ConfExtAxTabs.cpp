// The main window's lock and its five tab activations, and the focus given back to the active
// grid of a tab.
#include "app/ConfExtAx.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include "app/QtText.h"
#include "app/frmSplash.h"
#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "grids/CurrentVariable.h"
#include "grids/GridFill.h"
#include "grids/qt/ParamGrid.h"
#include "madata/ControlType.h"
#include "madata/MadaReader.h"
#include "servo/ServoFileModel.h"

namespace morvane {

// ---- the window's lock and tabs ------------------------------------------------------------

void ConfExtAx::EnableMainControls(bool bEnable) {
    // g_bEditActive follows the lock even under the safety screen, but the widgets are then left
    // untouched.
    const bool bSafety = g_bSafetyActive;
    g_bEditActive = !bEnable;
    if (bSafety) {
        return;
    }
    for (QPushButton* pKey : BtnMenu) {
        pKey->setEnabled(bEnable);
    }
    for (int i = 0; i < LsrTab->count(); ++i) {
        // While locked, only the current tab stays enabled, so it still shows as selected.
        SetTabEnabled(i, bEnable || i == LsrTab->currentIndex());
    }
    // Status keys 2 and 3 are not touched. Command 3 is handled apart from the others: its text is
    // cleared on every call and it is enabled below only for a new servo file.
    for (int i : {0, 1, 4, 5}) {
        StatKeyLSt[i]->setEnabled(bEnable);
    }
    for (int i : {0, 1, 2, 4, 5, 6}) {
        BtnCmd[i]->setEnabled(bEnable);
    }
    update();
    // The bar itself stays enabled; only single tabs are switched off.
    LsrTab->setEnabled(true);
    BtnCmd[3]->setText(QString());
    if (!bEnable) {
        return;
    }
    const bool bKnownType =
        ServoFilesEditable() || g_sControlType == "(V)BN 40" || g_sControlType == "(V)BN 40L";
    if (!bKnownType) {
        for (int i = 0; i < LsrTab->count(); ++i) {
            SetTabEnabled(i, false);
        }
        // This nested call locks every control and leaves g_bEditActive set, so InputLocked
        // refuses every key. Only the exit command (6) is enabled again.
        EnableMainControls(false);
        BtnCmd[6]->setEnabled(true);
    } else {
        if (!MainAxesEditable()) {
            SetTabEnabled(1, false);
            GenAxData->setEnabled(false);
        }
        if (!ServoFilesEditable()) {
            SetTabEnabled(4, false);
        }
    }
    // Command 3 becomes "create servo file" only on the servo tab in NEW mode, and only on an
    // unlock.
    if (SelectedTab() == 4 && g_sServoMode == "NEW") {
        BtnCmd[3]->setEnabled(true);
        BtnCmd[3]->setText(ToQt(T("CreateServoFile")));
    }
}

void ConfExtAx::HideAllGrids() {
    for (QWidget* pWidget : std::initializer_list<QWidget*>{
             GenAxData, GenExAxData, MainAxDataGrid, ExAxDataGrid, ExKinDataGrid, ExEtxDataGrid,
             ExFrmDataGrid, SF_CalcDataGrid, SF_CommDataGrid, Lbl_ParCalc, Lbl_ParUser, Frm_Info,
             Lbl_ExAxData, Lbl_MainAxData}) {
        pWidget->hide();
    }
}

int ConfExtAx::SelectedTab() const {
    return LsrTab->currentIndex();
}

void ConfExtAx::SetTabEnabled(int nIndex, bool bEnable) {
    // The tab bar would move the selection away from a tab it disables; the selected tab
    // stays selected here, as the activations expect.
    const QSignalBlocker blocker(LsrTab);
    const int nCurrent = LsrTab->currentIndex();
    LsrTab->setTabEnabled(nIndex, bEnable);
    // setCurrentIndex restores the selection the bar may have moved, with its signals still
    // blocked.
    LsrTab->setCurrentIndex(nCurrent);
}

void ConfExtAx::SelectTabQuietly(int nIndex) {
    const QSignalBlocker blocker(LsrTab);
    LsrTab->setCurrentIndex(nIndex);
}

void ConfExtAx::ShowActiveTab() {
    switch (SelectedTab()) {
    case 0:
        ShowGeneralTab();
        break;
    case 1:
        ShowMainAxesTab();
        break;
    case 2:
        ShowExtAxesTab();
        break;
    case 3:
        ShowExtKinTab();
        break;
    case 4:
        ShowServoFileTab();
        break;
    default:
        break;
    }
}

// BuildGeneralGrids fills both general grid models and the texts. The three description and value
// labels take asDesc and asValue by index.
void ConfExtAx::RefreshGeneralLabels() {
    GeneralTabTexts texts;
    BuildGeneralGrids(GenAxData->Model(), GenExAxData->Model(), texts);
    Lbl_MainAxData->setText(ToQt(texts.sMainAxCaption));
    Lbl_MainAxData->adjustSize();
    Lbl_ExAxData->setText(ToQt(texts.sExAxCaption));
    Lbl_ExAxData->adjustSize();
    Frm_Info->setTitle(ToQt(texts.sInfoCaption));
    for (int i = 0; i < 3; ++i) {
        Lbl_Desc[i]->setText(ToQt(texts.asDesc[i]));
        Lbl_Vel[i]->setText(ToQt(texts.asValue[i]));
    }
    GenAxData->Redraw();
    GenExAxData->Redraw();
}

void ConfExtAx::ShowGeneralTab() {
    // The tab is selected quietly here too, because callers such as the archive import reach this
    // activation without going through the tab bar.
    EnableMainControls(false);
    SelectTabQuietly(0);
    ReadMainAxesVar();
    ReadExtAxesVar();
    ReadExtKinVar();
    ReadMainData();
    // The control type is loaded only until it succeeds; a false result is tried again on the next
    // activation.
    if (!g_bControlTypeRead) {
        g_bControlTypeRead = LoadControlType();
    }
    RefreshGeneralLabels();
    if (!g_bVarDefsLoaded) {
        g_bVarDefsLoaded = LoadAllVariableDefinitions();
    }
    // The axis counts are taken again from the variables just read.
    g_nExAxNum = CurrentAxisCount("$EX_AX_NUM");
    g_nNumAx = CurrentAxisCount("$NUM_AX");
    HideAllGrids();
    for (QWidget* pWidget : std::initializer_list<QWidget*>{GenAxData, GenExAxData, Frm_Info,
                                                            Lbl_ExAxData, Lbl_MainAxData}) {
        pWidget->show();
    }
    EnableMainControls(true);
    // The focus goes to the main-axis grid, or to the external-axis grid when the main one is
    // disabled for this control type.
    if (GenAxData->isEnabled()) {
        GenAxData->setFocus();
    } else {
        GenExAxData->setFocus();
    }
}

void ConfExtAx::ShowMainAxesTab() {
    // Each tab activation follows the same order: lock, read, rebuild the models, redraw, hide
    // every grid, show this tab's grids, unlock and focus.
    EnableMainControls(false);
    ReadMainAxesVar();
    BuildMainAxesGrid(MainAxDataGrid->Model());
    MainAxDataGrid->Redraw();
    HideAllGrids();
    MainAxDataGrid->show();
    EnableMainControls(true);
    MainAxDataGrid->setFocus();
}

void ConfExtAx::ShowExtAxesTab() {
    EnableMainControls(false);
    ReadExtAxesVar();
    BuildExtAxesGrid(ExAxDataGrid->Model());
    ExAxDataGrid->Redraw();
    HideAllGrids();
    ExAxDataGrid->show();
    EnableMainControls(true);
    ExAxDataGrid->setFocus();
}

void ConfExtAx::ShowExtKinTab() {
    EnableMainControls(false);
    ReadExtKinVar();
    BuildExtKinGrid(ExKinDataGrid->Model());
    ExKinDataGrid->Redraw();
    BuildKinSystemGrids(ExEtxDataGrid->Model(), ExFrmDataGrid->Model());
    ExEtxDataGrid->Redraw();
    ExFrmDataGrid->Redraw();
    // The external-axis count is refreshed on this tab as well.
    g_nExAxNum = CurrentAxisCount("$EX_AX_NUM");
    HideAllGrids();
    ExKinDataGrid->show();
    ExEtxDataGrid->show();
    ExFrmDataGrid->show();
    EnableMainControls(true);
    ExKinDataGrid->setFocus();
}

void ConfExtAx::ShowServoFileTab() {
    EnableMainControls(false);
    // The servo lists are read once, and again only when the flag is cleared.
    if (!g_bServoListsRead) {
        InitServoFileData();
    }
    HideAllGrids();
    // Any mode other than "OPEN" shows the new layout, which sets the mode to "NEW".
    if (g_sServoMode != "OPEN") {
        ShowServoNewLayout();
    } else {
        ShowServoOpenLayout();
    }
    EnableMainControls(true);
}

void ConfExtAx::PlaceCaption(QLabel* pLabel, const GridCaption& caption) {
    pLabel->setText(ToQt(caption.sText));
    pLabel->adjustSize();
    // Caption positions are given in twips and converted to pixels.
    pLabel->move(TwipsToPixels(caption.nLeft), TwipsToPixels(caption.nTop));
}

void ConfExtAx::ShowServoNewLayout() {
    GridCaption caption;
    BuildServoInputGrid(SF_CommDataGrid->Model(), caption);
    PlaceCaption(Lbl_ParUser, caption);
    BuildServoCalcGridNew(SF_CalcDataGrid->Model(), caption);
    PlaceCaption(Lbl_ParCalc, caption);
    g_sServoMode = "NEW";
    SF_CommDataGrid->Redraw();
    SF_CalcDataGrid->Redraw();
    for (QWidget* pWidget : std::initializer_list<QWidget*>{SF_CommDataGrid, SF_CalcDataGrid,
                                                            Lbl_ParCalc, Lbl_ParUser}) {
        pWidget->show();
    }
    SF_CommDataGrid->setFocus();
}

void ConfExtAx::ShowServoOpenLayout() {
    GridCaption caption;
    BuildServoCalcGridOpen(SF_CalcDataGrid->Model(), caption);
    PlaceCaption(Lbl_ParCalc, caption);
    SF_CalcDataGrid->Redraw();
    SF_CalcDataGrid->show();
    Lbl_ParCalc->show();
    SF_CalcDataGrid->setFocus();
}

ParamGrid* ConfExtAx::ActiveKinGrid() const {
    const std::string s = UCase(g_sActiveKinGrid);
    // The comparison ignores case. Any other name gives nullptr.
    return s == "EXKINDATAGRID"   ? ExKinDataGrid
           : s == "EXETXDATAGRID" ? ExEtxDataGrid
           : s == "EXFRMDATAGRID" ? ExFrmDataGrid
                                  : nullptr;
}

void ConfExtAx::SetFocusToActiveGrid() {
    ParamGrid* pGrid = nullptr;
    switch (SelectedTab()) {
    case 0:
        // The general grid names are compared exactly, without the upper-casing used for the other
        // tabs.
        pGrid = g_sActiveGenGrid == "GENAXDATA"     ? GenAxData
                : g_sActiveGenGrid == "GENEXAXDATA" ? GenExAxData
                                                    : nullptr;
        break;
    case 1:
        pGrid = MainAxDataGrid;
        break;
    case 2:
        pGrid = ExAxDataGrid;
        break;
    case 3:
        pGrid = ActiveKinGrid();
        break;
    case 4: {
        const std::string s = UCase(g_sActiveSFGrid);
        pGrid = s == "SF_COMMDATAGRID"   ? SF_CommDataGrid
                : s == "SF_CALCDATAGRID" ? SF_CalcDataGrid
                                         : nullptr;
        break;
    }
    default:
        break;
    }
    // A hidden or disabled grid does not take the focus.
    if (pGrid && pGrid->isVisible() && pGrid->isEnabled()) {
        pGrid->setFocus();
    }
}

} // namespace morvane
