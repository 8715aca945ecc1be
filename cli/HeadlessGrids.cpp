/*
 * Keeps the nine grids as models filled by the grid fill functions. It records the current tab,
 * each grid's current cell and each edit control's visibility as plain fields. Showing a tab
 * rebuilds that grid's model instead of switching a visible page.
 */
#include "cli/HeadlessGrids.h"

#include "grids/GridFill.h"

namespace morvane {

void HeadlessGrids::SelectCell(int nTab, GridId grid, int nRow, int nCol) {
    m_nTab = nTab;
    m_rows[Index(grid)] = nRow;
    m_cols[Index(grid)] = nCol;
}

void HeadlessGrids::BuildMachineDataGrids() {
    // The general tab's texts are built into a local and dropped; only the grid models are kept.
    GeneralTabTexts texts;
    BuildGeneralGrids(Model(GridId::GenAxData), Model(GridId::GenExAxData), texts);
    BuildMainAxesGrid(Model(GridId::MainAxDataGrid));
    BuildExtAxesGrid(Model(GridId::ExAxDataGrid));
    BuildExtKinGrid(Model(GridId::ExKinDataGrid));
    BuildKinSystemGrids(Model(GridId::ExEtxDataGrid), Model(GridId::ExFrmDataGrid));
}

std::string HeadlessGrids::CellText(GridId grid, int nRow, int nCol) const {
    return Model(grid).Text(nRow, nCol);
}

void HeadlessGrids::SetCellText(GridId grid, int nRow, int nCol, std::string_view sText) {
    Model(grid).SetText(nRow, nCol, sText);
}

void HeadlessGrids::ShowMainAxesTab() {
    BuildMainAxesGrid(Model(GridId::MainAxDataGrid));
}

void HeadlessGrids::ShowExtAxesTab() {
    BuildExtAxesGrid(Model(GridId::ExAxDataGrid));
}

void HeadlessGrids::ShowEditControl(EditControl control, bool bVisible) {
    m_visible[static_cast<std::size_t>(control)] = bVisible;
}

bool HeadlessGrids::IsEditControlVisible(EditControl control) const {
    return m_visible[static_cast<std::size_t>(control)];
}

} // namespace morvane
