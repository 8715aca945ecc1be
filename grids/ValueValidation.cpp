/*
 * Turns an editor's entry into the text filed as a pending machine-data change. WriteValueToGrid
 * chooses by EditKind between NumberEntry, TextEntry and ChoiceEntry. These check the entry
 * against the current variable's definition in the shared g_sCurVar* fields and ask for
 * confirmation beyond its limits. For frames, kinematic entries, axis lists and brake-mode bits
 * they rebuild the whole value and reset ValueBefore to the stored whole value. WriteValueToGrid
 * then files the value only if it differs from ValueBefore and writes the cell text back into the
 * current cell of the edited grid.
 */
#include "grids/ValueValidation.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "grids/ChangeControl.h"
#include "grids/ChangeHistory.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/GridPort.h"
#include "madata/CharacterOps.h"
#include "madata/ValueSyntax.h"
#include "servo/ServoFileCheck.h"

namespace morvane {

namespace {

void ErrorBox(const std::string& sText) {
    MsgBox(sText, MsgButtons::OK, MsgIcon::Error);
}

// Used when a builder returns an empty text, which is how each builder below reports failure.
void BuilderFailed(const char* pszBuilder) {
    MsgBox(T("UnExpectedError") + " Function " + pszBuilder);
}

// Any '.' or ',' marks a decimal entry, so "12,5" is refused where a whole number is expected.
bool HasSeparator(std::string_view s) {
    return s.find_first_of(",.") != std::string_view::npos;
}

// The cell editor makes "$ET#_AX" current for the axis cells of the kinematic system.
bool IsEtxAxName(std::string_view sName) {
    return sName == "$ET#_AX" || Like(sName, "$ET#_AX");
}

// Channels 1 to 8 and 10 to 17 are accepted; 0, 9 and anything above 17 are refused.
bool IsDseChannel(int v) {
    return (v >= 1 && v <= 8) || (v >= 10 && v <= 17);
}

// A kind that AskConfirmation does not know returns kNoQuestion, which counts as "no" here.
bool Confirmed(std::string_view sKind, const std::string& sNew) {
    return AskConfirmation(sKind, sNew) == kAnswerYes;
}

// Leaves the recorded form in sNew and returns true; on refusal it shows the reason or the user
// declines, and it returns false.
bool NumberEntry(clsChangeControl& edit, std::string_view sNewValue, std::string_view sNewValueN,
                 std::string& sNew) {
    // These trimmed, upper-cased copies are read only by the ratio branch; the INT and REAL
    // branches read the raw entry, which IsEnteredNumber and EnteredInt32 trim themselves.
    const std::string s = UCase(Trim(sNewValue));
    const std::string n = UCase(Trim(sNewValueN));
    // A fixed value replaces whatever was entered: the message is shown, yet the fixed value is
    // recorded and true is returned.
    if (!g_sCurVarFixed.empty()) {
        ErrorBox(T("FixedValueCantChange"));
        const double d = Val(CommaToPoint(g_sCurVarFixed));
        sNew = UCase(g_sCurVarType) == "REAL" ? FormatNumber(d, "##########0.0#") : NumberToText(d);
    } else if (IsRatioName(g_sCurVarName)) {
        // The number test comes before the separator test, so "1.5" is reported as IntegerExpected
        // rather than NoNumber.
        if (!IsEnteredNumber(s) || !IsEnteredNumber(n)) {
            ErrorBox(T("NoNumber"));
            return false;
        }
        if (HasSeparator(s) || HasSeparator(n)) {
            ErrorBox(T("IntegerExpected"));
            return false;
        }
        // Parsing fails for whole numbers outside the 32-bit range, such as "3000000000", which is
        // then reported as NoNumber.
        const std::optional<int> nNum = EnteredInt32(s);
        const std::optional<int> nDen = EnteredInt32(n);
        if (!nNum || !nDen) {
            ErrorBox(T("NoNumber"));
            return false;
        }
        if (*nDen == 0) {
            ErrorBox(T("ValueNotAllowed") + " {N " + s + ",D " + n + "}");
            return false;
        }
        // A ratio has no limits; the type is made current again with the next cell.
        g_sCurVarType.clear();
        // Entries "007" and "-2" become "{N 7,D -2}", because the parsed numbers are written back
        // without their leading zeros.
        sNew = "{N " + std::to_string(*nNum) + ",D " + std::to_string(*nDen) + "}";
    } else if (UCase(g_sCurVarType) == "INT") {
        if (!IsEnteredNumber(sNewValue)) {
            ErrorBox(T("NoNumber"));
            return false;
        }
        if (HasSeparator(sNewValue)) {
            ErrorBox(T("IntegerExpected"));
            return false;
        }
        const std::optional<int> v = EnteredInt32(sNewValue);
        if (!v) {
            ErrorBox(T("NoNumber"));
            return false;
        }
        // sNew is set before the limit checks so that the question shows the normalized number: "
        // 0042" is asked about as "42".
        sNew = std::to_string(*v);
        if (edit.VariableName == "$DSECHANNEL" && !IsDseChannel(*v)) {
            ErrorBox(T("WrongValueForDseChannel"));
            return false;
        }
        // The limit text is rounded to the nearest whole number. A maximum of 99.6 becomes 100, so
        // 100 passes without a question and 101 asks one.
        if (!edit.Max.empty() && *v > std::round(Val(g_sCurVarMax)) &&
            !Confirmed("VALTOBIG", sNew)) {
            return false;
        }
        if (!edit.Min.empty() && *v < std::round(Val(g_sCurVarMin)) &&
            !Confirmed("VALTOSMALL", sNew)) {
            return false;
        }
    } else if (UCase(g_sCurVarType) == "REAL") {
        // A comma is read as the decimal point, so "1,5" is checked and recorded as 1.5.
        const std::string t = CommaToPoint(sNewValue);
        if (!IsEnteredNumber(t)) {
            ErrorBox(T("NoNumber"));
            return false;
        }
        const double x = Val(t);
        // A number of more digits than a double holds has no value to write.
        if (!std::isfinite(x)) {
            ErrorBox(T("NoNumber"));
            return false;
        }
        sNew = FormatNumber(x, "##########0.0###");
        if (!edit.Max.empty() && x > Val(CommaToPoint(g_sCurVarMax)) &&
            !Confirmed("VALTOBIG", sNew)) {
            return false;
        }
        if (!edit.Min.empty() && x < Val(CommaToPoint(g_sCurVarMin)) &&
            !Confirmed("VALTOSMALL", sNew)) {
            return false;
        }
    } else {
        // The definition changed under the open editor: nothing tells how to read the entry.
        ErrorBox(T("NoNumber"));
        return false;
    }
    // A frame cell holds one component; the whole frame is recorded, also for a fixed value.
    if (Like(g_sCurVarName, "$ET#_T*")) {
        // The builder merges this component, at VariableIndex, into the stored frame.
        const std::string sFrame = Build_ETx_Frame(sNew, edit.VariableIndex);
        if (sFrame.empty()) {
            BuilderFailed("Build_ETx_Frame");
            return false;
        }
        sNew = sFrame;
        // ValueBefore becomes the stored whole frame, so that WriteValueToGrid compares frame with
        // frame.
        edit.ValueBefore = GetMadaValue(g_sCurVarName);
    }
    return true;
}

bool TextEntry(const clsChangeControl& edit, std::string_view sNewValue, std::string& sNew) {
    // A ";" would start a comment in the data list and cut the value when it is read again.
    const std::string v = Trim(UCase(RemoveSemicolons(RemoveQuotes(sNewValue))));
    if (v.empty()) {
        MsgBox(T("MissingChar"));
        return false;
    }
    // The box shows a stored value whole; an entry longer than the variable holds is refused
    // here rather than cut where nobody sees it.
    if (edit.MaxLengthOfString > 0 && std::ssize(v) > edit.MaxLengthOfString) {
        MsgBox(T("TextTooLong") + " " + std::to_string(edit.MaxLengthOfString), MsgButtons::OK,
               MsgIcon::Error);
        return false;
    }
    // The name is checked with ".servo" appended. An empty result refuses the entry, and no
    // message is shown here.
    if (UCase(edit.VariableName) == "SERVOFILE_NAME" && CheckServoFileName(v + ".servo").empty()) {
        return false;
    }
    sNew = "\"" + v + "\"";
    return true;
}

bool ChoiceEntry(clsChangeControl& edit, std::string_view sNewValue, std::string& sNew) {
    if (g_sCurVarName == "$EX_KIN") {
        sNew = Build_Ex_Kin(sNewValue, edit.VariableIndex);
        if (sNew.empty()) {
            BuilderFailed("Build_Ex_Kin");
            return false;
        }
        edit.ValueBefore = GetMadaValue("$EX_KIN");
    } else if (IsEtxAxName(g_sCurVarName)) {
        sNew = Build_ETx_Ax(sNewValue, edit.VariableIndex);
        if (sNew.empty()) {
            BuilderFailed("Build_ETx_Ax");
            return false;
        }
        edit.ValueBefore = GetMadaValue("$ET" + std::to_string(g_nCurEtNr) + "_AX");
    } else if (g_sCurVarName == "$NUM_AX" || g_sCurVarName == "$EX_AX_NUM") {
        const double dOld = Val(edit.ValueBefore);
        const double dNew = Val(sNewValue);
        // The counts are compared as numbers, so "6" and "6.0" count as unchanged and no question
        // is asked.
        if (dOld != dNew) {
            if (AskConfirmation("AXISNUM", sNewValue, edit.ValueBefore) != kAnswerYes) {
                return false;
            }
            // The defaults for inactive axes are filed before the new count, which AcceptChange
            // files later. For example, a change from 6 to 4 files defaults for elements 5 and 6;
            // if that fails, nothing is filed.
            if (!SetDefaultsForInactiveAxes(static_cast<int>(std::llround(dNew)),
                                            static_cast<int>(std::llround(dOld)))) {
                return false;
            }
        }
        sNew = sNewValue;
    } else if (g_sCurVarName == "MOTORTYPE") {
        if (AskConfirmation("MOTORTYPE", sNewValue) != kAnswerYes) {
            return false;
        }
        const bool bSet = edit.SetMotorParam(sNewValue, edit.VariableIndex);
        sNew = sNewValue;
        // The rebuilt grid shows the recorded motor values at once.
        if (edit.ExAxData) {
            // For an external axis whose motor values could not be set, "NONE" is recorded instead
            // of the chosen motor.
            if (!bSet) {
                sNew = "NONE";
            }
            Grids().ShowExtAxesTab();
        } else {
            Grids().ShowMainAxesTab();
        }
    } else if (Like(g_sCurVarName, "$BRK_MODE_BIT#")) {
        // The bit number is the last digit of the name, so "$BRK_MODE_BIT3" gives b = 3.
        const int b = g_sCurVarName.back() - '0';
        // A failed build would record an empty bit string.
        sNew = Build_Brk_Mode(sNewValue, b);
        if (sNew.empty()) {
            BuilderFailed("Build_Brk_Mode");
            return false;
        }
        // From here on the edit refers to the whole $BRK_MODE variable, with the bit number in
        // VariableIndex. CellTextOfValue reads bit position VariableIndex + 1, which is 4 for bit
        // 3.
        edit.VariableIndex = b;
        edit.VariableName = "$BRK_MODE";
        edit.ValueBefore = GetMadaValue("$BRK_MODE");
    } else {
        // Other choices are filed as given, without trimming; the trimmed text was used only for
        // the test in WriteValueToGrid.
        sNew = sNewValue;
    }
    return true;
}

// What the edited cell shows of the accepted value.
std::string CellTextOfValue(const clsChangeControl& edit, GridId grid) {
    const std::string& v = edit.VariableValue;
    switch (grid) {
    case GridId::GenAxData:
    case GridId::GenExAxData:
        // A brake-mode cell shows only its own bit of the rebuilt bit string.
        return edit.VariableName == "$BRK_MODE"
                   ? NumberToText(Get_Bin_Bit(v, edit.VariableIndex + 1))
                   : v;
    case GridId::ExKinDataGrid:
        return Get_Ex_Kin(v, edit.VariableIndex);
    case GridId::ExEtxDataGrid:
        return IsEtxAxName(g_sCurVarName) ? Get_ETx_Ax(v, edit.VariableIndex - 1) : v;
    case GridId::ExFrmDataGrid:
        return Get_ETx_Frame(v, edit.VariableIndex);
    case GridId::MainAxDataGrid:
    case GridId::ExAxDataGrid:
    case GridId::SF_CommDataGrid:
    case GridId::SF_CalcDataGrid:
        return v;
    }
    // Reached only for a GridId outside the cases listed above.
    return v;
}

} // namespace

// Accepts an optional leading '-', digits and at most one '.' or ','. It needs at least one digit:
// "-1,5" and ".5" pass, while "-", "+3", "1e5" and "1.2.3" fail.
bool IsEnteredNumber(std::string_view s) {
    const std::string t = Trim(s);
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    int nDigits = 0;
    int nSeparators = 0;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            ++nDigits;
        } else if (t[i] == '.' || t[i] == ',') {
            ++nSeparators;
        } else {
            return false;
        }
    }
    return nDigits > 0 && nSeparators <= 1;
}

// The whole trimmed text must parse as an int. "2147483648" is out of range and gives nullopt, as
// does any entry with a separator.
std::optional<int> EnteredInt32(std::string_view s) {
    const std::string t = Trim(s);
    if (!IsEnteredNumber(t) || HasSeparator(t)) {
        return std::nullopt;
    }
    int v = 0;
    const auto result = std::from_chars(t.data(), t.data() + t.size(), v);
    if (result.ec != std::errc() || result.ptr != t.data() + t.size()) {
        return std::nullopt;
    }
    return v;
}

// Returns kNoQuestion when nothing is asked: for an unknown kind, or when the axis count is
// unchanged. Otherwise it returns the user's answer, with No as the default button. sKind is
// compared case-insensitively.
int AskConfirmation(std::string_view sKind, std::string_view sNew, std::string_view sOld) {
    const std::string sUpperKind = UCase(sKind);
    std::string sText;
    if (sUpperKind == "VALTOBIG") {
        sText = T("DoYouWantTheBigVal");
    } else if (sUpperKind == "VALTOSMALL") {
        sText = T("DoYouWantTheSmallVal");
    } else if (sUpperKind == "AXISNUM") {
        const double o = Val(sOld);
        const double v = Val(sNew);
        if (o == v) {
            return kNoQuestion;
        }
        sText = o < v ? T("DoYouWantToIncreaseAxisNum") : T("DoYouWantToDecreaseAxisNum");
    } else if (sUpperKind == "MOTORTYPE") {
        sText = T("DoYouWantSelectThisMotor") + std::string(kCrLf) + "Motor: " + std::string(sNew);
    } else {
        return kNoQuestion;
    }
    return MsgBox(sText, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No) == MsgAnswer::Yes
               ? kAnswerYes
               : kAnswerNo;
}

bool SetDefaultsForInactiveAxes(int nNew, int nOld) {
    // $EX_AX_NUM counts external axes after the six main axes, so both counts are shifted by 6.
    // Lowering it from 2 to 1 writes element [8].
    if (g_sCurVarName == "$EX_AX_NUM") {
        nNew += 6;
        nOld += 6;
    }
    // Only a decrease makes axes inactive. An increase, or no change, writes nothing and succeeds.
    if (nNew >= nOld) {
        return true;
    }
    // Checked before the list is read, which would end the program and lose every pending
    // change.
    if (ReadIniValue("DefVar_InAvtiveAxes", "1").empty()) {
        ErrorBox(T("NoParameterInSection") + "  [DefVar_InAvtiveAxes]");
        return false;
    }
    const KeyedCollection names = ReadIniSection("DefVar_InAvtiveAxes");
    const ChangeStep step(ChangeOrigin::InactiveAxisDefault);
    // Every element that became inactive gets a default for each name in the section. For a count
    // lowered from 6 to 4, this means elements [5] and [6].
    for (int i = nNew + 1; i <= nOld; ++i) {
        for (const auto& entry : names) {
            std::string v = UCase(Trim(ReadIniValue("DefVarVal_InActiveAxes", entry.sItem)));
            if (v.empty()) {
                continue; // no default given: an empty value would wipe the element
            }
            // The keyword DEFAULT is filed as a quoted text. Other defaults are filed upper-cased,
            // as they were read.
            if (v == "DEFAULT") {
                v = "\"DEFAULT\"";
            }
            PutMadaChange(entry.sItem + "[" + std::to_string(i) + "]", v);
        }
    }
    return true;
}

// Returns false when the entry is refused or declined, and true otherwise, including when there is
// nothing to file.
bool clsChangeControl::WriteValueToGrid(std::string_view sNewValue, std::string_view sNewValueN) {
    std::string sNew;
    if (EditKind == "INT") {
        if (!NumberEntry(*this, sNewValue, sNewValueN, sNew)) {
            return false;
        }
    } else if (EditKind == "CHAR") {
        if (!TextEntry(*this, sNewValue, sNew)) {
            return false;
        }
    } else if (EditKind == "COMBO") {
        const std::string sChoice = Trim(sNewValue);
        if (sChoice.empty() || sChoice == OffListValue) {
            return true; // no entry chosen, or the value the cell had: nothing to file
        }
        if (!ChoiceEntry(*this, sNewValue, sNew)) {
            return false;
        }
    } else {
        // Edit kinds other than INT, CHAR and COMBO are filed unchecked.
        sNew = sNewValue;
    }
    VariableValue = sNew;
    // An unchanged value is not filed, but the cell is still rewritten in its normalized form, so
    // "042" is shown as "42".
    if (VariableValue != ValueBefore) {
        AcceptChange();
    }
    // Without an edited grid nothing is shown; otherwise the grid's current cell receives the
    // text.
    if (const std::optional<GridId> grid = EditGrid()) {
        GridPort& port = Grids();
        port.SetCellText(*grid, port.CurrentRow(*grid), port.CurrentCol(*grid),
                         CellTextOfValue(*this, *grid));
    }
    return true;
}

} // namespace morvane
