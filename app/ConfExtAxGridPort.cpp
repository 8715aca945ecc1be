// The main window as the cell editor sees it: the grids' cells, the three edit controls and the
// help panel.
#include "app/ConfExtAx.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/QtText.h"
#include "grids/VariableHelp.h"
#include "grids/qt/ParamGrid.h"

namespace morvane {

// Maps each id to its member. Only a value outside the enum reaches the fallback, GenAxData.
ParamGrid* ConfExtAx::GridOf(GridId grid) const {
    switch (grid) {
    case GridId::GenAxData:
        return GenAxData;
    case GridId::GenExAxData:
        return GenExAxData;
    case GridId::MainAxDataGrid:
        return MainAxDataGrid;
    case GridId::ExAxDataGrid:
        return ExAxDataGrid;
    case GridId::ExKinDataGrid:
        return ExKinDataGrid;
    case GridId::ExEtxDataGrid:
        return ExEtxDataGrid;
    case GridId::ExFrmDataGrid:
        return ExFrmDataGrid;
    case GridId::SF_CommDataGrid:
        return SF_CommDataGrid;
    case GridId::SF_CalcDataGrid:
        return SF_CalcDataGrid;
    }
    return GenAxData;
}

// As in GridOf, a value outside the enum falls back to ChangeTb.
QWidget* ConfExtAx::EditWidget(EditControl control) const {
    switch (control) {
    case EditControl::ChangeTb:
        return ChangeTb;
    case EditControl::ChangeTb2:
        return ChangeTb2;
    case EditControl::ChangeCombo:
        return ChangeCombo;
    }
    return ChangeTb;
}

int ConfExtAx::CurrentRow(GridId grid) const {
    return GridOf(grid)->Row();
}

int ConfExtAx::CurrentCol(GridId grid) const {
    return GridOf(grid)->Col();
}

std::string ConfExtAx::CellText(GridId grid, int nRow, int nCol) const {
    // Reads the model, not the widget, so a hidden grid answers too.
    return GridOf(grid)->Model().Text(nRow, nCol);
}

void ConfExtAx::SetCellText(GridId grid, int nRow, int nCol, std::string_view sText) {
    ParamGrid* pGrid = GridOf(grid);
    pGrid->Model().SetText(nRow, nCol, sText);
    // Changing the model alone does not repaint; the viewport update schedules it.
    pGrid->viewport()->update();
}

TwipsRect ConfExtAx::CellRect(GridId grid, int nRow, int nCol) const {
    const ParamGrid* pGrid = GridOf(grid);
    // Returns twips relative to the tab area: (grid position + cell position) times k. If k were
    // 15, a grid at (40, 30) with a cell at (10, 20, 100, 18) gives (750, 750, 1500, 270). Without
    // a valid rectangle, a cell at the grid's origin with the model's column width is used
    // instead.
    QRect cell = pGrid->CellRect(nRow, nCol);
    if (!cell.isValid()) {
        cell = QRect(0, 0, TwipsToPixels(pGrid->Model().ColWidth(nCol)), ParamGrid::kRowHeight);
    }
    const int k = ParamGrid::kTwipsPerPixel;
    return {(pGrid->x() + cell.x()) * k, (pGrid->y() + cell.y()) * k, cell.width() * k,
            cell.height() * k};
}

void ConfExtAx::EnableGrids(bool bEnable, bool bMainAxisGridsToo) {
    for (ParamGrid* pGrid : {GenAxData, GenExAxData, MainAxDataGrid, ExAxDataGrid, ExKinDataGrid,
                             ExEtxDataGrid, ExFrmDataGrid, SF_CommDataGrid, SF_CalcDataGrid}) {
        // With bMainAxisGridsToo false, GenAxData and MainAxDataGrid are left as they are, so
        // EnableGrids(false, false) disables seven grids.
        if (bMainAxisGridsToo || (pGrid != GenAxData && pGrid != MainAxDataGrid)) {
            if (!bEnable && pGrid->hasFocus()) {
                // A disabled grid just loses the focus: handed on to the next grid, the focus
                // would make that grid the active one and the edit would write into it.
                pGrid->clearFocus();
            }
            pGrid->setEnabled(bEnable);
        }
    }
}

void ConfExtAx::SetEditText(EditControl control, std::string_view sText) {
    if (auto* pBox = qobject_cast<QLineEdit*>(EditWidget(control))) {
        pBox->setText(ToQt(sText));
    }
}

void ConfExtAx::SetComboList(const std::vector<std::string>& items, int nSelected) {
    // Cleared first so the items never pile up; nSelected -1 leaves no item selected.
    ChangeCombo->clear();
    for (const std::string& sItem : items) {
        ChangeCombo->addItem(ToQt(sItem));
    }
    ChangeCombo->setCurrentIndex(nSelected);
}

void ConfExtAx::ShowEditControl(EditControl control, bool bVisible) {
    QWidget* pControl = EditWidget(control);
    if (!bVisible && pControl->hasFocus()) {
        // Else the focus would jump to the next grid and make it the active one; the editor
        // gives it back to the edited grid itself.
        pControl->clearFocus();
    }
    pControl->setVisible(bVisible);
    if (bVisible) {
        pControl->raise();
    }
}

bool ConfExtAx::IsEditControlVisible(EditControl control) const {
    // Checks isHidden, not isVisible, so the control counts as shown by its own flag even while an
    // ancestor is hidden.
    return !EditWidget(control)->isHidden();
}

void ConfExtAx::PlaceEditControl(EditControl control, const TwipsRect& place) {
    QWidget* pControl = EditWidget(control);
    // A negative height keeps the control's current height.
    const int nHeight = place.nHeight < 0 ? pControl->height() : TwipsToPixels(place.nHeight);
    pControl->setGeometry(TwipsToPixels(place.nLeft), TwipsToPixels(place.nTop),
                          TwipsToPixels(place.nWidth), nHeight);
}

void ConfExtAx::FocusEditControl(EditControl control) {
    QWidget* pControl = EditWidget(control);
    // A hidden control is left alone, so the focus stays where it is. A line edit gets its text
    // selected, so typing replaces it.
    if (pControl->isHidden()) {
        return;
    }
    pControl->setFocus();
    if (auto* pBox = qobject_cast<QLineEdit*>(pControl)) {
        pBox->selectAll();
    }
}

void ConfExtAx::ShowHelpPanel(const VariableHelpTexts& help) {
    Lbl_HlpsDesc->setText(ToQt(help.sShortDesc));
    Lbl_HlpsDesc->adjustSize();
    Lbl_HlpDesc->setText(ToQt(help.sLongDesc));
    Lbl_HlpUnit->setText(ToQt(help.sUnit));
    Lbl_HlpUnit->adjustSize();
    Lbl_HlpType->setText(ToQt(help.sType));
    Lbl_HlpType->adjustSize();
    Lbl_HlpDef->setText(ToQt(help.sDefault));
    Lbl_HlpFix->setText(ToQt(help.sFixed));
    Lbl_HlpMin->setText(ToQt(help.sMin));
    Lbl_HlpMax->setText(ToQt(help.sMax));
    // Unit and type follow the short description on one line. Each label is sized to its text, and
    // the next is placed 250 and then 1000 twips after it, so a longer description pushes them
    // right.
    const int nUnitLeft = Lbl_HlpsDesc->x() + Lbl_HlpsDesc->width() + TwipsToPixels(250);
    Lbl_HlpUnit->move(nUnitLeft, 0);
    Lbl_HlpType->move(nUnitLeft + Lbl_HlpUnit->width() + TwipsToPixels(1000), 0);
}

} // namespace morvane
