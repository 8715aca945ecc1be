/*
 * Turns the text of controller.ini into ControllerSettings one line at a time: a section header
 * decides which section the following key=value lines fill, and each fault or action header
 * appends a new spec that the lines after it complete. Parsing is lenient, so a number, yes/no
 * word, key or header that does not parse is skipped and the default or earlier value stays.
 * ApplyInterpreterState runs the same reader over a state text and takes only its two interpreter
 * flags. InterpreterStateText writes a text in the form that reader reads back.
 */
#include "controller/sim/ControllerIni.h"

#include <charconv>

#include "common/TextFunctions.h"

namespace morvane::sim {

namespace {

// Succeeds only when the whole text is an int in range. A leading "+" is stepped over because
// from_chars does not accept it, so "+7" gives 7, while "", "12x" and " 5" fail.
bool ParseInt(std::string_view s, int& n) {
    if (s.empty()) {
        return false;
    }
    const char* first = s.data();
    if (*first == '+') {
        ++first;
    }
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), n);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Compares without case. "Running" and "Stopped" are accepted so the text InterpreterStateText
// writes reads back. Any other word returns false and leaves b unchanged, so the caller keeps its
// default.
bool ParseYesNo(std::string_view s, bool& b) {
    const std::string u = UCase(s);
    if (u == "YES" || u == "TRUE" || u == "1" || u == "RUNNING") {
        b = true;
        return true;
    }
    if (u == "NO" || u == "FALSE" || u == "0" || u == "STOPPED") {
        b = false;
        return true;
    }
    return false;
}

// Cuts at every comma and trims each piece, keeping empty pieces: "a, b,,c" gives "a", "b", "",
// "c". For the last piece comma is npos, and substr clamps the too-large length to the end of the
// text.
TextArray SplitList(std::string_view s) {
    TextArray items;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = s.find(',', from);
        items.push_back(Trim(s.substr(from, comma - from)));
        if (comma == std::string_view::npos) {
            return items;
        }
        from = comma + 1;
    }
}

// A field name or value that means nothing leaves the record as it was.
void SetRecordField(MessageRecord& r, std::string_view sKey, std::string_view sValue) {
    const std::string k = UCase(sKey);
    std::int32_t* pNumber = nullptr;
    if (k == "NLOWTIMESTAMP") {
        pNumber = &r.nLowTimeStamp;
    } else if (k == "NHIGHTIMESTAMP") {
        pNumber = &r.nHighTimeStamp;
    } else if (k == "NBIASTIMESTAMP") {
        pNumber = &r.nBiasTimeStamp;
    } else if (k == "EMESSAGETYPE") {
        pNumber = &r.eMessageType;
    } else if (k == "NMESSAGE") {
        pNumber = &r.nMessage;
    } else if (k == "NMESSAGEHANDLE") {
        pNumber = &r.nMessageHandle;
    }
    // A numeric field whose value does not parse keeps its old number, and the text fields below
    // are not touched.
    if (pNumber) {
        if (int n = 0; ParseInt(sValue, n)) {
            *pNumber = n;
        }
        return;
    }
    if (k == "BSTRDBMODULE") {
        r.bstrDBModule = sValue;
    } else if (k == "BSTRCAUSE") {
        r.bstrCause = sValue;
    } else if (k == "BSTRDBMESSAGE") {
        r.bstrDBMessage = sValue;
    } else if (k == "BDBCAUSE") {
        ParseYesNo(sValue, r.bDBCause);
    } else if (k == "VARPARAMS") {
        // An empty value clears the list. SplitList("") would give one empty item instead.
        r.varParams = sValue.empty() ? TextArray{} : SplitList(sValue);
    } else if (k == "VARDBPARAMS") {
        r.varDBParams = sValue.empty() ? TextArray{} : SplitList(sValue);
    }
}

// "[Fault SyncSelect.3]" or "[Action SyncFile.10]" names the object and the method number.
bool ParseMethodHeader(std::string_view sSection, std::string_view sWord, std::string& sObject,
                       int& nMethod) {
    // Needs the word and exactly one space before the target. The prefix is uppercased before it
    // is compared, so sWord must be passed in uppercase. "Fault" alone and "FaultX.1" fail.
    if (sSection.size() <= sWord.size() || UCase(sSection.substr(0, sWord.size())) != sWord ||
        sSection[sWord.size()] != ' ') {
        return false;
    }
    const std::string sTarget = Trim(sSection.substr(sWord.size() + 1));
    // The last dot separates the method, so the object name may itself hold dots: "SyncFile.10"
    // gives object "SyncFile" and method 10. A dot at position 0 would leave the object name
    // empty, so it is rejected.
    const std::size_t dot = sTarget.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return false;
    }
    sObject = sTarget.substr(0, dot);
    return ParseInt(std::string_view(sTarget).substr(dot + 1), nMethod) && nMethod > 0;
}

// Unknown follows a header that is unrecognised or not closed. Its lines are ignored, like those
// before the first header.
enum class Section { None, Variables, Interpreters, Server, Fault, Action, Unknown };

void SetFaultField(FaultSpec& fault, const std::string& sKey, const std::string& sValue) {
    const std::string uKey = UCase(sKey);
    int n = 0;
    // "Always" gives -1, so the fault never runs out. An explicit 0 is accepted, and
    // FaultTable::Take skips such a fault, so it never fires.
    if (uKey == "CALLS") {
        if (UCase(sValue) == "ALWAYS") {
            fault.nCalls = -1;
        } else if (ParseInt(sValue, n) && n >= 0) {
            fault.nCalls = n;
        }
    } else if (uKey == "CALL") {
        if (ParseInt(sValue, n) && n > 0) {
            fault.nOnCall = n;
        }
    } else if (uKey == "CORRUPT") {
        ParseYesNo(sValue, fault.bCorrupt);
    } else {
        // Any other key is treated as a field of the error record the failing call reports.
        SetRecordField(fault.record, sKey, sValue);
    }
}

void SetActionField(ActionSpec& action, const std::string& sKey, const std::string& sValue) {
    int n = 0;
    if (UCase(sKey) == "CALL") {
        if (ParseInt(sValue, n) && n > 0) {
            action.nOnCall = n;
        }
    } else if (UCase(sKey) == "DELAYMS") {
        // The delay must lie between 0 and 600000 ms. A value outside that range keeps the default
        // of 0.
        if (ParseInt(sValue, n) && n >= 0 && n <= 600000) {
            action.nDelayMs = n;
        }
    } else {
        // Every other key is a controller variable to set. Case, order and duplicates are kept as
        // written.
        action.variables.emplace_back(sKey, sValue);
    }
}

} // namespace

ControllerSettings ReadControllerIni(std::string_view sText) {
    ControllerSettings settings;
    Section section = Section::None;
    std::size_t from = 0;
    while (from < sText.size()) {
        std::size_t lf = sText.find('\n', from);
        if (lf == std::string_view::npos) {
            lf = sText.size();
        }
        std::string sLine = Trim(sText.substr(from, lf - from));
        from = lf + 1;
        // A line of CRLF text can still end in '\r'. It is dropped and the rest is trimmed again.
        if (!sLine.empty() && sLine.back() == '\r') {
            sLine = Trim(std::string_view(sLine).substr(0, sLine.size() - 1));
        }
        // Blank lines and lines starting with ';' or '#' after trimming are comments.
        if (sLine.empty() || sLine[0] == ';' || sLine[0] == '#') {
            continue;
        }
        if (sLine.front() == '[') {
            section = Section::Unknown;
            // A header without ']' still switches to Unknown, so the lines after it do not fall
            // into the previous section.
            if (sLine.back() != ']') {
                continue;
            }
            const std::string sName = Trim(std::string_view(sLine).substr(1, sLine.size() - 2));
            const std::string u = UCase(sName);
            FaultSpec fault;
            ActionSpec action;
            if (u == "VARIABLES") {
                section = Section::Variables;
            } else if (u == "INTERPRETERS") {
                section = Section::Interpreters;
            } else if (u == "SERVER") {
                section = Section::Server;
            } else if (ParseMethodHeader(sName, "FAULT", fault.sObject, fault.nMethod)) {
                section = Section::Fault;
                settings.faults.push_back(fault);
            } else if (ParseMethodHeader(sName, "ACTION", action.sObject, action.nMethod)) {
                section = Section::Action;
                settings.actions.push_back(action);
            }
            continue;
        }
        const std::size_t eq = sLine.find('=');
        // A line without '=' or with an empty key is skipped. Only the first '=' splits, so
        // "A=B=C" gives key "A" and value "B=C".
        if (eq == std::string::npos || eq == 0) {
            continue;
        }
        const std::string sKey = Trim(std::string_view(sLine).substr(0, eq));
        const std::string sValue = Trim(std::string_view(sLine).substr(eq + 1));
        const std::string uKey = UCase(sKey);
        switch (section) {
        case Section::Variables:
            settings.variables.emplace_back(sKey, sValue);
            break;
        case Section::Interpreters:
            if (uKey == "CONTROLLEVEL") {
                ParseYesNo(sValue, settings.bControlLevelRunning);
            } else if (uKey == "ROBOTLEVEL") {
                ParseYesNo(sValue, settings.bRobotLevelRunning);
            }
            break;
        case Section::Server:
            if (uKey == "REACHABLE") {
                ParseYesNo(sValue, settings.bReachable);
            }
            break;
        case Section::Fault:
            // back() always exists here, because Section::Fault and Section::Action are set only
            // right after a push.
            SetFaultField(settings.faults.back(), sKey, sValue);
            break;
        case Section::Action:
            SetActionField(settings.actions.back(), sKey, sValue);
            break;
        case Section::None:
        case Section::Unknown:
            break;
        }
    }
    return settings;
}

void ApplyInterpreterState(std::string_view sStateText, ControllerSettings& settings) {
    // An empty or damaged state file (the PC went down while it was written) knows nothing:
    // controller.ini's interpreters stand, not the defaults of an empty text.
    if (sStateText.find("[Interpreters]") == std::string_view::npos) {
        return;
    }
    // Only the two flags are copied. A key missing from the state's section yields true, the
    // ControllerSettings default, rather than what controller.ini said.
    const ControllerSettings state = ReadControllerIni(sStateText);
    settings.bControlLevelRunning = state.bControlLevelRunning;
    settings.bRobotLevelRunning = state.bRobotLevelRunning;
}

std::string InterpreterStateText(bool bControlLevelRunning, bool bRobotLevelRunning) {
    // Uses CRLF lines, a leading ';' comment the reader skips, and the words Running and Stopped,
    // which ParseYesNo accepts.
    const auto state = [](bool b) { return b ? "Running" : "Stopped"; };
    return std::string("; The interpreters as the simulated controller last left them.\r\n") +
           "[Interpreters]\r\nControlLevel=" + state(bControlLevelRunning) +
           "\r\nRobotLevel=" + state(bRobotLevelRunning) + "\r\n";
}

} // namespace morvane::sim
