/*
 * Opens and closes the single cell editor held in g_oChangeControl. StartCellEdit disables the
 * main controls and builds a fresh clsChangeControl. PrepareEdit then refuses the edit or, from
 * the active grid and the row's variable definition, prepares an edit control through GetControl.
 * An opened control is shown over the cell by SetVisible, which also locks the grids.
 * FinishCellEdit ends the edit on Enter, by WriteValueToGrid inside one ChangeStep, or on Escape,
 * and only then re-enables the main controls. The servo-file helpers list the .servo files of
 * g_sMadaPath for the $SERVOFILE choice and for lookups by base name.
 */
#include "grids/CellEditor.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/CodePage.h"
#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "grids/ChangeHistory.h"
#include "grids/ChangeLists.h"
#include "grids/ChoiceLists.h"
#include "grids/CurrentVariable.h"
#include "grids/GridFill.h"
#include "grids/MotorSelection.h"
#include "grids/VariableHelp.h"
#include "madata/CharacterOps.h"
#include "madata/ControlType.h"
#include "madata/MadaStore.h"
#include "madata/ValueSyntax.h"

namespace morvane {

std::unique_ptr<clsChangeControl> g_oChangeControl;

namespace {

// Open leaves the prepared control to be shown; Refused makes StartCellEdit discard the editor,
// whether or not a box was shown.
enum class EditStart { Open, Refused };

// Copies a fixed choice list into a KeyedCollection, keeping its order, in the form GetControl
// fills a combo from.
KeyedCollection Choices(ChoiceList items) {
    KeyedCollection list;
    for (const std::string_view s : items) {
        list.Add(std::string(s));
    }
    return list;
}

// Every refusal box starts with the CantChange text and adds the reason as a second paragraph.
void Refuse(const std::string& sReason) {
    MsgBox(Paragraphs(T("CantChange"), sReason), MsgButtons::OK, MsgIcon::Information);
}

// Uses the g_sCurVar* globals, which every caller reads only after SelectVarDefinition succeeded.
void TypedControl(clsChangeControl& edit, const std::string& sCell) {
    edit.GetControl(g_sCurVarType, sCell, g_sCurVarMin, g_sCurVarMax, g_sCurVarDefault);
}

// A combo gets no limits or default. GetControl copies the items while it runs, so the temporary
// list the callers pass lives long enough.
void ChoiceControl(clsChangeControl& edit, const std::string& sCell, const KeyedCollection& list) {
    edit.GetControl("COMBO", sCell, std::nullopt, std::nullopt, std::nullopt, &list);
}

// The rows of the axis grids that offer a choice instead of free text.
void AxisControl(clsChangeControl& edit, const std::string& sCell, bool bExternal) {
    // When the row's column-0 name is not the current variable, or its definition cannot be
    // selected, no control is prepared. EditKind then stays empty and PrepareEdit ends with the
    // CantChange box.
    if (edit.VariableName != g_sCurVarName || !SelectVarDefinition(g_sCurVarName)) {
        return;
    }
    if (g_sCurVarName == "$AXIS_TYPE") {
        ChoiceControl(edit, sCell, Choices(kAxisTypeChoices));
    } else if (g_sCurVarName == "$AXIS_DIR") {
        ChoiceControl(edit, sCell, Choices(kAxisDirChoices));
    } else if (g_sCurVarName == "MOTORTYPE") {
        ChoiceControl(edit, sCell, GetMotorTypes());
    } else if (g_sCurVarName == "$SERVOFILE") {
        ChoiceControl(edit, sCell, ServoFileChoices());
    } else if (bExternal && g_sCurVarType == "BIN") {
        ChoiceControl(edit, sCell, Choices(kBitChoices));
    } else {
        TypedControl(edit, sCell);
    }
}

void GeneralControl(clsChangeControl& edit, const std::string& sCell, const char* pszCountName) {
    if (!SelectVarDefinition(g_sCurVarName)) {
        return;
    }
    // The count variable itself ($NUM_AX or $EX_AX_NUM) is chosen from the axis-count list rather
    // than typed.
    if (g_sCurVarName == pszCountName) {
        ChoiceControl(edit, sCell, Choices(kAxisCountChoices));
    } else if (g_sCurVarType != "BIN") {
        TypedControl(edit, sCell);
    } else {
        ChoiceControl(edit, sCell, Choices(kBitChoices));
    }
}

void ServoControl(clsChangeControl& edit, const std::string& sCell) {
    // Compared in upper case, so the row name matches in any case; the choices are the entries of
    // the INI section VRQ_Types.
    if (UCase(g_sCurVarName) == "VRQ_TYPE") {
        ChoiceControl(edit, sCell, ReadIniSection("VRQ_Types"));
    } else {
        TypedControl(edit, sCell);
    }
}

// A kinematic system's axes and frames can be edited only once $EX_KIN uses the system.
bool KinSystemDefined() {
    // Both an empty entry and NONE refuse. The box names the current system, e.g. "$EX_KIN, ET2"
    // for g_nCurEtNr 2.
    const std::string sEntry = Get_Ex_Kin(GetMadaValue("$EX_KIN"), g_nCurEtNr);
    if (sEntry.empty() || sEntry == "NONE") {
        Refuse(T("ExKinNotDefined") + " $EX_KIN, ET" + std::to_string(g_nCurEtNr));
        return false;
    }
    return true;
}

// Sets up the object for the current cell; Refused after a box, or silently for a name column
// or a row that offers no edit control.
EditStart PrepareEdit(clsChangeControl& edit) {
    const int nTab = Grids().CurrentTab();
    const std::optional<GridId> grid = ActiveGridOfTab(nTab);
    // An unknown tab or grid identifier refuses without a box.
    if (!grid) {
        return EditStart::Refused;
    }
    const int r = Grids().CurrentRow(*grid);
    const int c = Grids().CurrentCol(*grid);
    const std::string sCell = Grids().CellText(*grid, r, c);
    const std::string sName = Grids().CellText(*grid, r, 0);
    // Set before the switch because AxisControl and the kinematic and servo branches compare it
    // with g_sCurVarName; the EtX name row and the servo computation rows replace it.
    edit.VariableName = sName;

    switch (*grid) {
    case GridId::GenAxData:
        edit.MainData = true;
        // While $NUM_AX is 0 only $NUM_AX itself can be edited here; the next grid applies the
        // same rule to $EX_AX_NUM.
        if (g_sCurVarName != "$NUM_AX" && g_nNumAx == 0) {
            Refuse("$NUM_AX = 0");
            return EditStart::Refused;
        }
        // With g_bRobotModelTrafo set, main-axis data is refused both here and in the main-axis
        // grid.
        if (g_bRobotModelTrafo) {
            Refuse(T("ChangesInMainAxesNotAllowed"));
            return EditStart::Refused;
        }
        GeneralControl(edit, sCell, "$NUM_AX");
        break;
    case GridId::GenExAxData:
        edit.MainData = true;
        edit.VariableIndex = c;
        if (g_sCurVarName != "$EX_AX_NUM" && g_nExAxNum == 0) {
            Refuse("$EX_AX_NUM = 0");
            return EditStart::Refused;
        }
        GeneralControl(edit, sCell, "$EX_AX_NUM");
        break;
    case GridId::MainAxDataGrid:
        edit.MainAxData = true;
        edit.VariableIndex = c;
        if (g_bRobotModelTrafo) {
            Refuse(T("ChangesInMainAxesNotAllowed"));
            return EditStart::Refused;
        }
        // The name column is refused here, before AxisControl runs; the other grids reach the
        // check after the switch.
        if (c == 0) {
            return EditStart::Refused;
        }
        AxisControl(edit, sCell, false);
        break;
    case GridId::ExAxDataGrid:
        edit.ExAxData = true;
        // External-axis columns count on after the main axes: column 1 gives index 7, column 3
        // gives index 9.
        edit.VariableIndex = c + 6;
        if (c == 0) {
            return EditStart::Refused;
        }
        AxisControl(edit, sCell, true);
        break;
    case GridId::ExKinDataGrid:
        edit.ExKinData = true;
        edit.VariableIndex = c;
        // A NONE cell cannot be changed while there are no external axes.
        if (sCell == "NONE" && g_nExAxNum == 0) {
            Refuse("$EX_AX_NUM = 0");
            return EditStart::Refused;
        }
        if (edit.VariableName == g_sCurVarName && SelectVarDefinition(g_sCurVarName)) {
            if (g_sCurVarName == "$EX_KIN") {
                ChoiceControl(edit, sCell, Choices(kKinSystemChoices));
            } else {
                TypedControl(edit, sCell);
            }
        }
        break;
    case GridId::ExEtxDataGrid:
    case GridId::ExFrmDataGrid:
        edit.ExKinData = true;
        edit.VariableIndex = c;
        if (!KinSystemDefined()) {
            return EditStart::Refused;
        }
        // A copy: the help clears the current name before it sets it again.
        Grids().ShowHelpPanel(ShowVariableHelp(std::string(g_sCurVarName)));
        if (*grid == GridId::ExFrmDataGrid) {
            TypedControl(edit, sCell);
        } else if (c == 1) {
            edit.VariableName = "$ET" + std::to_string(g_nCurEtNr) + "_NAME[]";
            edit.GetControl("CHAR", sCell, std::nullopt, g_sCurVarMax);
        } else {
            // The other columns choose from the first g_nExAxNum + 1 transformation-axis choices,
            // e.g. three entries with two external axes.
            ChoiceControl(edit, sCell,
                          Choices(ChoiceList(kTransformationAxisChoices)
                                      .first(static_cast<std::size_t>(g_nExAxNum) + 1)));
        }
        break;
    case GridId::SF_CommDataGrid:
        edit.ServoFileData = true;
        if (edit.VariableName == g_sCurVarName && SelectVarDefinition(g_sCurVarName)) {
            ServoControl(edit, sCell);
        }
        break;
    case GridId::SF_CalcDataGrid:
        edit.ServoFileData = true;
        // The name comes from ServoCalcRowName. A comment row keeps its row number as index, so
        // comment rows differ by index.
        edit.VariableName = ServoCalcRowName(sName, r);
        if (edit.VariableName == "CommentLine") {
            edit.VariableIndex = r;
        }
        // A row without a definition is still editable as CHAR text; no max is passed, so
        // MaxLengthOfString stays 0.
        if (!SelectVarDefinition(g_sCurVarName)) {
            edit.GetControl("CHAR", sCell);
        } else {
            ServoControl(edit, sCell);
        }
        break;
    }
    // In grids not checked earlier, column 0 gets here after its branch has run. A box or the help
    // panel from that branch may therefore already have appeared.
    if (c == 0) {
        return EditStart::Refused;
    }
    // A row without a definition, or of a type no control fits, would take any text unchecked
    // into the machine data.
    if (edit.EditKind.empty()) {
        MsgBox(T("CantChange"), MsgButtons::OK, MsgIcon::Information);
        return EditStart::Refused;
    }
    return EditStart::Open;
}

// Hides through SetVisible(false) before the reset, since SetVisible needs EditKind to pick the
// control to hide and is what unlocks the grids.
void CloseEditor() {
    if (g_oChangeControl) {
        g_oChangeControl->SetVisible(false);
    }
    g_oChangeControl.reset();
    g_bEditActive = false;
}

} // namespace

bool CellEditorOpen() {
    return g_oChangeControl != nullptr;
}

void StartCellEdit() {
    if (CellEditorOpen()) {
        return;
    }
    // Each refused path below undoes both the flag and the disabled controls; on Open they stay
    // until FinishCellEdit closes the editor.
    g_bEditActive = true;
    Ui().EnableMainControls(false);
    g_oChangeControl = std::make_unique<clsChangeControl>();
    EditStart result = EditStart::Refused;
    try {
        // Read anew for each edit, since PrepareEdit's refusals test these counts.
        g_nExAxNum = CurrentAxisCount("$EX_AX_NUM");
        g_nNumAx = CurrentAxisCount("$NUM_AX");
        result = PrepareEdit(*g_oChangeControl);
    } catch (const RunTimeError&) {
        // A value the value map lacks: the edit ends as a refusal without a message.
        result = EditStart::Refused;
    }
    if (result == EditStart::Open) {
        g_oChangeControl->SetVisible(true);
        return;
    }
    CloseEditor();
    Ui().EnableMainControls(true);
}

void FinishCellEdit(int nKeyCode, std::string_view sText, std::string_view sText2,
                    std::string_view sControlName) {
    if (!g_oChangeControl) {
        g_bEditActive = false;
        return;
    }
    if (nKeyCode == kKeyEnter) {
        bool bTaken = false;
        try {
            // The edit and the changes it brings along are one step to undo.
            const ChangeStep step(ChangeOrigin::Edit);
            // WriteValueToGrid returns false, after its own message, when it refuses the entry.
            bTaken = g_oChangeControl->WriteValueToGrid(sText, sText2);
        } catch (const RunTimeError& e) {
            // What was recorded before the error stays; the editor cannot do more.
            MsgBox(T("UnExpectedError") + " Function WriteValueToGrid" + std::string(kCrLf) +
                       e.what(),
                   MsgButtons::OK, MsgIcon::Error);
            // Counted as taken, so the editor closes after the error box.
            bTaken = true;
        }
        // A refused entry leaves the editor open and focuses the control the key came from; a name
        // matching none of the three moves no focus. The flag is cleared although the editor
        // stays, which is why CellEditorOpen tests the object and not the flag.
        if (!bTaken) {
            const std::string sControl = UCase(sControlName);
            if (sControl == "CHANGETB") {
                Grids().FocusEditControl(EditControl::ChangeTb);
            } else if (sControl == "CHANGETB2") {
                Grids().FocusEditControl(EditControl::ChangeTb2);
            } else if (sControl == "CHANGECOMBO") {
                Grids().FocusEditControl(EditControl::ChangeCombo);
            }
            g_bEditActive = false;
            return;
        }
    } else if (nKeyCode != kKeyEscape) {
        // Keys other than Enter and Escape only clear the flag; the editor stays open.
        g_bEditActive = false;
        return;
    }
    // Reached by a taken Enter or by Escape, which records nothing.
    Ui().EnableMainControls(true);
    CloseEditor();
}

namespace {

// The servo files of the machine-data folder, paths in the file system's order.
std::vector<std::filesystem::path> ServoFilePaths() {
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing. The loop stops
    // at the first failing step and returns what it found so far.
    for (auto it = std::filesystem::directory_iterator(ToPath(g_sMadaPath), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        // The extension is compared in upper case, so .servo, .SERVO and .Servo all match. An
        // entry whose is_regular_file check fails is left out, and the next increment resets ec.
        if (UCase(FromPath(path.extension())) == ".SERVO" && it->is_regular_file(ec)) {
            paths.push_back(path);
        }
    }
    return paths;
}

} // namespace

// Returns the first match in directory order. Two files whose names differ only in case both
// match, and which of them comes first is not fixed.
std::string FindServoFile(std::string_view sBaseName) {
    const std::string sWanted = UCase(sBaseName);
    for (const std::filesystem::path& path : ServoFilePaths()) {
        if (UCase(FromPath(path.stem())) == sWanted) {
            return FromPath(path);
        }
    }
    return {};
}

KeyedCollection ServoFileChoices() {
    // The file system lists a folder in no fixed order, so the names are sorted.
    std::vector<std::string> names;
    for (const std::filesystem::path& path : ServoFilePaths()) {
        names.push_back(FromPath(path.stem()));
    }
    // std::sort compares bytes, so upper-case names come before lower-case ones, e.g. "Zeta"
    // before "alpha".
    std::sort(names.begin(), names.end());
    KeyedCollection list;
    // DEFAULT stays first, outside the sort. Every entry is quoted, so a cell holding a quoted
    // name matches its entry in GetControl.
    list.Add("\"DEFAULT\"");
    for (const std::string& sName : names) {
        list.Add("\"" + sName + "\"");
    }
    return list;
}

void clsChangeControl::GetControl(std::string_view sType, std::string_view sCurrentValue,
                                  std::optional<std::string_view> nMin,
                                  std::optional<std::string_view> nMax,
                                  std::optional<std::string_view> sDefault,
                                  const KeyedCollection* pComboList) {
    // The type is normalised like the value, after its blanks are removed, so " real " counts as
    // REAL.
    ValueBefore = UCase(Trim(sCurrentValue));
    const std::string t = UCase(Trim(RemoveBlanks(sType)));
    if (t == "REAL") {
        IsFloat = true;
    }
    if (t == "CHAR" && nMax) {
        // Val of the max text is clamped to 0..1e9 before the cast, so the int cannot overflow:
        // "-5" gives 0, "32" gives 32.
        MaxLengthOfString = static_cast<int>(std::clamp(Val(*nMax), 0.0, 1e9));
    }
    // Empty limit texts leave Min and Max as they are, which is "" (no limit) for a fresh object.
    if (nMin && !nMin->empty()) {
        Min = *nMin;
    }
    if (nMax && !nMax->empty()) {
        Max = *nMax;
    }
    // An empty default is taken too; only a missing one is skipped.
    if (sDefault) {
        Default = *sDefault;
    }
    GridPort& port = Grids();
    if (t == "INT" || t == "REAL") {
        // An INT ratio is split over two boxes: ChangeTb gets the text between N and the comma,
        // ChangeTb2 the text between D and the closing brace. For {N 1,D 2} these are the 1 and
        // the 2.
        if (t == "INT" && IsRatioName(g_sCurVarName)) {
            port.SetEditText(EditControl::ChangeTb, GetTextBetween(ValueBefore, "N", ","));
            port.SetEditText(EditControl::ChangeTb2, GetTextBetween(ValueBefore, "D", "}"));
        } else {
            port.SetEditText(EditControl::ChangeTb, sCurrentValue);
        }
        // REAL shares the INT kind; only IsFloat tells the two apart.
        EditKind = "INT";
    } else if (t == "CHAR") {
        port.SetEditText(EditControl::ChangeTb, RemoveQuotes(sCurrentValue));
        EditKind = "CHAR";
    } else if (t == "COMBO") {
        std::vector<std::string> items;
        int nSelected = -1;
        const std::string sCurrent = UCase(sCurrentValue);
        if (pComboList) {
            for (const auto& entry : *pComboList) {
                // Matched in upper case; when several entries match, the last one is selected.
                if (UCase(entry.sItem) == sCurrent) {
                    nSelected = static_cast<int>(items.size());
                }
                items.push_back(entry.sItem);
            }
        }
        // A list opening on no entry would hand "" to Enter; the value stays visible instead.
        if (nSelected < 0 && !Trim(sCurrentValue).empty()) {
            // The off-list value keeps its case, loses its outer blanks and goes first. A blank
            // cell value with no match leaves nSelected at -1.
            OffListValue = Trim(sCurrentValue);
            items.insert(items.begin(), OffListValue);
            nSelected = 0;
        }
        port.SetComboList(items, nSelected);
        EditKind = "COMBO";
    }
}

bool clsChangeControl::Visible() const {
    return Grids().IsEditControlVisible(EditKind == "COMBO" ? EditControl::ChangeCombo
                                                            : EditControl::ChangeTb);
}

void clsChangeControl::SetVisible(bool bVisible) {
    GridPort& port = Grids();
    // Showing the control disables the grids and hiding it enables them; the second argument
    // depends only on g_bRobotModelTrafo.
    port.EnableGrids(!bVisible, !g_bRobotModelTrafo);
    // EditGrid may give no grid; the control is then shown and focused but not moved.
    const std::optional<GridId> grid = EditGrid();
    const auto cellRect = [&]() {
        return port.CellRect(*grid, port.CurrentRow(*grid), port.CurrentCol(*grid));
    };
    if (EditKind == "COMBO") {
        port.ShowEditControl(EditControl::ChangeCombo, bVisible);
        if (!bVisible) {
            return;
        }
        port.FocusEditControl(EditControl::ChangeCombo);
        if (grid) {
            TwipsRect place = cellRect();
            place.nHeight = -1;
            port.PlaceEditControl(EditControl::ChangeCombo, place);
        }
        return;
    }
    port.ShowEditControl(EditControl::ChangeTb, bVisible);
    // GetControl splits any INT ratio, but ChangeTb2 is shown only for MainAxData or ExAxData.
    const bool bRatio = (MainAxData || ExAxData) && IsRatioName(g_sCurVarName);
    if (bRatio) {
        port.ShowEditControl(EditControl::ChangeTb2, bVisible);
    }
    if (!bVisible) {
        return;
    }
    port.FocusEditControl(EditControl::ChangeTb);
    if (!grid) {
        return;
    }
    const TwipsRect cell = cellRect();
    if (!bRatio) {
        port.PlaceEditControl(EditControl::ChangeTb, cell);
        return;
    }
    // The numerator box sits half a cell above the cell, the denominator box half a cell below.
    TwipsRect upper = cell;
    // Uses integer halves: a cell with top 1000 and height 300 puts the numerator box at 850 and
    // the denominator box at 1150, both as high as the cell.
    upper.nTop = cell.nTop - cell.nHeight / 2;
    TwipsRect lower = cell;
    lower.nTop = cell.nTop + cell.nHeight / 2;
    port.PlaceEditControl(EditControl::ChangeTb, upper);
    port.PlaceEditControl(EditControl::ChangeTb2, lower);
}

} // namespace morvane
