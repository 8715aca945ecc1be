/*
 * Parses JSON text into a JsonValue tree by recursive descent over a string_view, with one cursor
 * that every step advances. Document parses one value and then accepts only white space up to the
 * end of the text. Value dispatches on the first character after blanks to the object, array,
 * string, literal or number case, and String decodes escapes as it goes. ParseJson builds a fresh
 * Reader for each call, so no state is kept between parses. Any failure returns false at once and
 * leaves the partly filled value as it is.
 */
#include "tests/cli/JsonReader.h"

#include <cctype>

namespace morvane::test {

namespace {

class Reader {
public:
    explicit Reader(std::string_view sText) : m_s(sText) {}

    // The comma operator skips trailing blanks before the end test, so "1 " parses but "1 x" does
    // not.
    bool Document(JsonValue& value) { return Value(value) && (SkipBlanks(), m_i == m_s.size()); }

private:
    void SkipBlanks() {
        while (m_i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_i]))) {
            ++m_i;
        }
    }

    // Consumes c only if it is the next non-blank character, so callers never skip white space
    // before a delimiter themselves.
    bool Take(char c) {
        SkipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    // Does not skip blanks; it is only called after Value has done so.
    bool Word(std::string_view sWord) {
        if (m_s.substr(m_i, sWord.size()) != sWord) {
            return false;
        }
        m_i += sWord.size();
        return true;
    }

    // Take skips leading blanks before the opening quote. The loop returns true only on an
    // unescaped closing quote, so text that ends inside a string fails.
    bool String(std::string& sOut) {
        if (!Take('"')) {
            return false;
        }
        while (m_i < m_s.size()) {
            const char c = m_s[m_i++];
            if (c == '"') {
                return true;
            }
            // Raw control characters are rejected; they must come escaped.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                sOut += c;
                continue;
            }
            if (m_i >= m_s.size()) {
                return false;
            }
            const char e = m_s[m_i++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                sOut += e;
                break;
            case 'n':
                sOut += '\n';
                break;
            case 'r':
                sOut += '\r';
                break;
            case 't':
                sOut += '\t';
                break;
            case 'u':
                if (m_i + 4 > m_s.size()) {
                    return false;
                }
                // The four characters are read as hexadecimal and stored as a single char.
                sOut += static_cast<char>(std::stoi(std::string(m_s.substr(m_i, 4)), nullptr, 16));
                m_i += 4;
                break;
            default:
                return false;
            }
        }
        return false;
    }

    bool Value(JsonValue& value) {
        SkipBlanks();
        if (m_i >= m_s.size()) {
            return false;
        }
        const char c = m_s[m_i];
        if (c == '{') {
            ++m_i;
            value.kind = JsonValue::Kind::Object;
            if (Take('}')) {
                return true;
            }
            do {
                std::string sName;
                JsonValue member;
                if (!String(sName) || !Take(':') || !Value(member)) {
                    return false;
                }
                // Assigning by name means a repeated member name keeps its last value.
                value.members[sName] = std::move(member);
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            ++m_i;
            value.kind = JsonValue::Kind::Array;
            if (Take(']')) {
                return true;
            }
            do {
                // The element is added first and parsed in place, so no finished value has to be
                // copied into the vector.
                value.items.emplace_back();
                if (!Value(value.items.back())) {
                    return false;
                }
            } while (Take(','));
            return Take(']');
        }
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return String(value.sText);
        }
        if (Word("true") || Word("false")) {
            value.kind = JsonValue::Kind::Bool;
            // Both literals end in 'e', but only "true" has 'u' before it ("false" has 's'), so
            // this is true just for true.
            value.bValue = m_s[m_i - 1] == 'e' && m_s[m_i - 2] == 'u';
            return true;
        }
        if (Word("null")) {
            // kind is left unchanged, which is Null for a freshly built value.
            return true;
        }
        const std::size_t nStart = m_i;
        // Only digits, minus signs and points are taken, and the digits are kept as text in sText
        // rather than converted; an empty run means no value could be read.
        while (m_i < m_s.size() && (std::isdigit(static_cast<unsigned char>(m_s[m_i])) ||
                                    m_s[m_i] == '-' || m_s[m_i] == '.')) {
            ++m_i;
        }
        value.kind = JsonValue::Kind::Number;
        value.sText = std::string(m_s.substr(nStart, m_i - nStart));
        return m_i > nStart;
    }

    std::string_view m_s;
    std::size_t m_i = 0;
};

} // namespace

const JsonValue& JsonValue::operator[](const std::string& sName) const {
    // One static null value serves every missing member, so the returned reference stays valid
    // after the call.
    static const JsonValue kNull;
    const auto it = members.find(sName);
    return it == members.end() ? kNull : it->second;
}

bool ParseJson(std::string_view sText, JsonValue& value) {
    return Reader(sText).Document(value);
}

} // namespace morvane::test
