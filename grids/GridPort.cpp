/*
 * Holds the one GridPort the cell editor reaches through Grids(). InertGrids answers every query
 * with tab 0, row and column 0, empty text or false, and ignores every command.
 */
#include "grids/GridPort.h"

namespace morvane {

namespace {

// Stands in before the window exists, so that no caller has to test for a missing port.
class InertGrids : public GridPort {
public:
    int CurrentTab() const override { return 0; }
    int CurrentRow(GridId) const override { return 0; }
    int CurrentCol(GridId) const override { return 0; }
    std::string CellText(GridId, int, int) const override { return {}; }
    void SetCellText(GridId, int, int, std::string_view) override {}
    TwipsRect CellRect(GridId, int, int) const override { return {}; }
    void EnableGrids(bool, bool) override {}
    void ShowMainAxesTab() override {}
    void ShowExtAxesTab() override {}
    void ShowHelpPanel(const VariableHelpTexts&) override {}
    void SetEditText(EditControl, std::string_view) override {}
    void SetComboList(const std::vector<std::string>&, int) override {}
    void ShowEditControl(EditControl, bool) override {}
    bool IsEditControlVisible(EditControl) const override { return false; }
    void PlaceEditControl(EditControl, const TwipsRect&) override {}
    void FocusEditControl(EditControl) override {}
};

InertGrids g_inertGrids;
// Never null: it starts at the inert port, and SetGridPort turns nullptr back into it. Grids() can
// therefore always dereference it.
GridPort* g_pGrids = &g_inertGrids;

} // namespace

GridPort& Grids() {
    return *g_pGrids;
}

// The caller keeps ownership of pPort, and it must outlive its use here, since only the pointer is
// stored.
void SetGridPort(GridPort* pPort) {
    g_pGrids = pPort ? pPort : &g_inertGrids;
}

} // namespace morvane
