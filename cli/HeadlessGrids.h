// The grid port without a window: the nine grids as models, their current cells, and the edit
// controls as plain fields, so that the editor's own checks run on a value from the command line.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "grids/GridModel.h"
#include "grids/GridPort.h"

namespace morvane {

class HeadlessGrids : public GridPort {
public:
    GridModel& Model(GridId grid) { return m_grids[Index(grid)]; }
    const GridModel& Model(GridId grid) const { return m_grids[Index(grid)]; }
    // Makes the cell current on its tab and that tab the current one.
    void SelectCell(int nTab, GridId grid, int nRow, int nCol);
    // The general, axis and external-kinematics grids from the current values, the
    // kinematic system grids for system g_nCurEtNr.
    void BuildMachineDataGrids();

    // What the editor prepared: the choices of ChangeCombo.
    const std::vector<std::string>& ComboItems() const { return m_comboItems; }

    int CurrentTab() const override { return m_nTab; }
    int CurrentRow(GridId grid) const override { return m_rows[Index(grid)]; }
    int CurrentCol(GridId grid) const override { return m_cols[Index(grid)]; }
    std::string CellText(GridId grid, int nRow, int nCol) const override;
    void SetCellText(GridId grid, int nRow, int nCol, std::string_view sText) override;
    TwipsRect CellRect(GridId, int, int) const override { return {}; }
    void EnableGrids(bool, bool) override {}
    void ShowMainAxesTab() override;
    void ShowExtAxesTab() override;
    void ShowHelpPanel(const VariableHelpTexts&) override {}
    void SetEditText(EditControl, std::string_view) override {}
    void SetComboList(const std::vector<std::string>& items, int) override { m_comboItems = items; }
    void ShowEditControl(EditControl control, bool bVisible) override;
    bool IsEditControlVisible(EditControl control) const override;
    void PlaceEditControl(EditControl, const TwipsRect&) override {}
    void FocusEditControl(EditControl) override {}

private:
    static constexpr int kGridCount = 9;
    static std::size_t Index(GridId grid) { return static_cast<std::size_t>(grid); }

    std::array<GridModel, kGridCount> m_grids;
    std::array<int, kGridCount> m_rows{};
    std::array<int, kGridCount> m_cols{};
    std::array<bool, 3> m_visible{};
    std::vector<std::string> m_comboItems;
    int m_nTab = 0;
};

} // namespace morvane
