// The grids' cell and focus events: the current variable and its help, the highlight of the
// current cell, and Enter opening the editor.
#include "app/ConfExtAx.h"

#include <QLabel>

#include "app/QtText.h"
#include "config/LanguageText.h"
#include "grids/CellEditor.h"
#include "grids/CurrentVariable.h"
#include "grids/GridFill.h"
#include "grids/PendingMarks.h"
#include "grids/VariableHelp.h"
#include "grids/qt/ParamGrid.h"
#include "servo/ServoFileModel.h"

namespace morvane {

namespace {

// The current cell's highlight, the same colour as the edit controls' background.
const QColor kLightYellow(255, 255, 128);

} // namespace

// ---- grid events ---------------------------------------------------------------------------

void ConfExtAx::HighlightCurrent(ParamGrid* pGrid) {
    // Column 0, read as the variable's name in Grid_EnterOrFocus, is never highlighted.
    if (pGrid->Col() != 0) {
        pGrid->SetCellBackground(pGrid->Row(), pGrid->Col(), kLightYellow);
    }
}

void ConfExtAx::ResetCurrent(ParamGrid* pGrid) {
    pGrid->ResetCellBackground(pGrid->Row(), pGrid->Col());
}

// Runs on both cell entry and focus gain. It records the active grid of the tab in its global,
// shows the row's help and highlights the cell. ShowWholeCellValue comes last because it appends
// to the help text just set.
void ConfExtAx::Grid_EnterOrFocus(GridKind kind, ParamGrid* pGrid, bool bGotFocus) {
    const std::string sName = pGrid->Model().Text(pGrid->Row(), 0);
    switch (kind) {
    case GridKind::GenAx:
    case GridKind::GenExAx:
        g_sActiveGenGrid = kind == GridKind::GenAx ? "GENAXDATA" : "GENEXAXDATA";
        ShowHelpPanel(ShowVariableHelp(sName));
        HighlightCurrent(pGrid);
        break;
    case GridKind::MainAx:
    case GridKind::ExAx:
        ShowHelpPanel(ShowVariableHelp(sName));
        HighlightCurrent(pGrid);
        // The widths depend on the current column, so the grid is redrawn after they change.
        ApplyAxisColumnWidths(pGrid->Model(), pGrid->Col());
        pGrid->Redraw();
        break;
    case GridKind::ExKin:
        g_sActiveKinGrid = "ExKinDataGrid";
        ShowHelpPanel(ShowVariableHelp(sName));
        HighlightCurrent(pGrid);
        // The current column picks the kinematic system, and the two system grids are rebuilt for
        // it on every entry.
        g_nCurEtNr = pGrid->Col();
        BuildKinSystemGrids(ExEtxDataGrid->Model(), ExFrmDataGrid->Model());
        ExEtxDataGrid->Redraw();
        ExFrmDataGrid->Redraw();
        // On focus gain, the other kinematics grids drop their highlight, so only one grid of the
        // tab shows a current cell.
        if (bGotFocus && pGrid->Col() != 0) {
            ResetCurrent(ExEtxDataGrid);
            ResetCurrent(ExFrmDataGrid);
        }
        break;
    case GridKind::ExEtx:
        g_sActiveKinGrid = "ExEtxDataGrid";
        // Column 1 shares the name help and columns 2 and up share the axis help. Column 0 leaves
        // the earlier help in place.
        if (pGrid->Col() == 1) {
            ShowHelpPanel(ShowVariableHelp("$ET#_NAME"));
        } else if (pGrid->Col() >= 2) {
            ShowHelpPanel(ShowVariableHelp("$ET#_AX"));
        }
        HighlightCurrent(pGrid);
        ResetCurrent(ExKinDataGrid);
        ResetCurrent(ExFrmDataGrid);
        break;
    case GridKind::ExFrm:
        g_sActiveKinGrid = "ExFrmDataGrid";
        ShowHelpPanel(ShowVariableHelp(sName));
        HighlightCurrent(pGrid);
        if (bGotFocus) {
            ResetCurrent(ExEtxDataGrid);
            ResetCurrent(ExKinDataGrid);
        }
        break;
    case GridKind::SFComm: {
        g_sActiveSFGrid = "SF_COMMDATAGRID";
        const int r = pGrid->Row();
        // Row r shows the help for the r-th entry of g_colSFNeededList, counted from 1. A row
        // outside 1 to Count gets the help of an empty name.
        ShowHelpPanel(ShowVariableHelp(
            r >= 1 && r <= g_colSFNeededList.Count() ? g_colSFNeededList.Item(r) : std::string()));
        HighlightCurrent(pGrid);
        break;
    }
    case GridKind::SFCalc:
        g_sActiveSFGrid = "SF_CalcDataGrid";
        ShowHelpPanel(ShowVariableHelp(ServoCalcRowName(sName, pGrid->Row())));
        HighlightCurrent(pGrid);
        break;
    }
    ShowWholeCellValue(pGrid);
}

void ConfExtAx::ShowWholeCellValue(ParamGrid* pGrid) {
    if (pGrid->Col() == 0) {
        return;
    }
    // Keyboard users see the whole of a cut-off value under its description.
    if (pGrid->IsCellCut(pGrid->Row(), pGrid->Col())) {
        Lbl_HlpDesc->setText(Lbl_HlpDesc->text() + "\n\n" + ToQt(T("Value")) + ": " +
                             pGrid->CurrentText());
    }
    // A pending change shows the value read from the file beside the new one.
    for (const GridId id : kAllGrids) {
        if (GridOf(id) != pGrid) {
            continue;
        }
        if (const auto sRead =
                ReadValueOfPendingCell(id, pGrid->Model(), pGrid->Row(), pGrid->Col())) {
            Lbl_HlpDesc->setText(Lbl_HlpDesc->text() + "\n\n" + ToQt(T("ReadFromFile")) + " " +
                                 ToQt(*sRead) + "  \u2192  " + pGrid->CurrentText());
        }
    }
}

void ConfExtAx::Grid_LeaveCell(ParamGrid* pGrid) {
    if (pGrid->Col() != 0) {
        ResetCurrent(pGrid);
    }
}

void ConfExtAx::Grid_LostFocus(GridKind kind, ParamGrid* pGrid) {
    // The axis grids keep the highlight of their current cell.
    if (kind != GridKind::MainAx && kind != GridKind::ExAx) {
        ResetCurrent(pGrid);
    }
}

void ConfExtAx::Grid_KeyPress(GridKind kind, ParamGrid* pGrid, int nKeyAscii) {
    // Only Enter in a value column opens the editor. First the kind sets the same active-grid
    // global as on entry; the Etx and Frm grids also take the focus.
    if (pGrid->Col() == 0 || nKeyAscii != kKeyEnter) {
        return;
    }
    switch (kind) {
    case GridKind::GenAx:
        g_sActiveGenGrid = "GENAXDATA";
        break;
    case GridKind::GenExAx:
        g_sActiveGenGrid = "GENEXAXDATA";
        break;
    case GridKind::ExKin:
        g_sActiveKinGrid = "ExKinDataGrid";
        break;
    case GridKind::ExEtx:
        g_sActiveKinGrid = "ExEtxDataGrid";
        pGrid->setFocus();
        break;
    case GridKind::ExFrm:
        g_sActiveKinGrid = "ExFrmDataGrid";
        pGrid->setFocus();
        break;
    case GridKind::SFComm:
        g_sActiveSFGrid = "SF_COMMDATAGRID";
        break;
    case GridKind::SFCalc:
        g_sActiveSFGrid = "SF_CalcDataGrid";
        break;
    // The axis grids set no global here.
    case GridKind::MainAx:
    case GridKind::ExAx:
        break;
    }
    StartCellEdit();
}

} // namespace morvane
