/*
 * Implements string helpers over single-byte Windows-1252 text. Case mapping goes byte by byte
 * through UpperChar and LowerChar, which UCase, LCase and EqualsNoCase share. Val and IsNumeric
 * first try ParseRadix for &H and &O, then measure a decimal prefix with NumberPrefix; ParseNumber
 * maps out-of-range results to signed infinity or zero. Number output takes 15 significant digits
 * from SignificantDigits and lays them out either by a format pattern in FormatNumber or in the
 * shortest plain or exponent form in NumberToText.
 */
#include "common/TextFunctions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace morvane {

std::string Trim(std::string_view s) {
    return LTrim(RTrim(s));
}

std::string LTrim(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') {
        ++i;
    }
    return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') {
        --n;
    }
    return std::string(s.substr(0, n));
}

std::string_view TrimBlanksAndTabs(std::string_view s) {
    const std::size_t nFirst = s.find_first_not_of(" \t");
    if (nFirst == std::string_view::npos) {
        return {};
    }
    // For "\t ab \t" this gives "ab"; find_last_not_of finds at least the character that nFirst
    // found.
    return s.substr(nFirst, s.find_last_not_of(" \t") - nFirst + 1);
}

std::string Paragraphs(std::string_view sFirst, std::string_view sSecond) {
    std::string s(sFirst);
    s += kCrLf;
    s += kCrLf;
    s += sSecond;
    return s;
}

char UpperChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes 0xE0 to 0xFE except 0xF7 move down by 0x20, as a to z do. The four bytes in the switch
    // have their partners outside that block, and every other byte is returned unchanged.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
        return static_cast<char>(u - 0x20);
    }
    switch (u) {
    case 0x9A:
        return static_cast<char>(0x8A);
    case 0x9C:
        return static_cast<char>(0x8C);
    case 0x9E:
        return static_cast<char>(0x8E);
    case 0xFF:
        return static_cast<char>(0x9F);
    default:
        return c;
    }
}

char LowerChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Mirrors UpperChar exactly, so LowerChar turns back every byte that UpperChar changes.
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) {
        return static_cast<char>(u + 0x20);
    }
    switch (u) {
    case 0x8A:
        return static_cast<char>(0x9A);
    case 0x8C:
        return static_cast<char>(0x9C);
    case 0x8E:
        return static_cast<char>(0x9E);
    case 0x9F:
        return static_cast<char>(0xFF);
    default:
        return c;
    }
}

std::string UCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        c = UpperChar(c);
    }
    return r;
}

std::string LCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        c = LowerChar(c);
    }
    return r;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Both sides are upper-cased, so the comparison agrees with UCase for the code page's
        // letters as well as for ASCII.
        if (UpperChar(a[i]) != UpperChar(b[i])) {
            return false;
        }
    }
    return true;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool MatchOne(char c, char p) {
    // A "#" in the pattern matches only a digit, never a literal '#'; "*" never reaches here
    // because Like handles it.
    return p == '?' || (p == '#' && IsDigit(c)) || (p != '#' && p == c);
}

} // namespace

bool Like(std::string_view s, std::string_view sPattern) {
    // Greedy matching with one back-track point per "*", linear in practice.
    std::size_t si = 0, pi = 0;
    std::size_t starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        // A star records its own position and the place in s, then first tries to match nothing.
        if (pi < sPattern.size() && sPattern[pi] == '*') {
            starP = pi++;
            starS = si;
        } else if (pi < sPattern.size() && MatchOne(s[si], sPattern[pi])) {
            ++si;
            ++pi;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so Like("ab", "ab**") is true.
    while (pi < sPattern.size() && sPattern[pi] == '*') {
        ++pi;
    }
    return pi == sPattern.size();
}

std::size_t InStr(std::string_view s, std::string_view sFind, std::size_t nStart) {
    if (nStart < 1) {
        nStart = 1;
    }
    // A start one past the end is still allowed, so an empty sFind there gives s.size() + 1.
    if (nStart > s.size() + 1) {
        return 0;
    }
    const std::size_t pos = s.find(sFind, nStart - 1);
    return pos == std::string_view::npos ? 0 : pos + 1;
}

std::string Replace(std::string_view s, std::string_view sFind, std::string_view sWith) {
    // An empty sFind would match at every position without advancing, so the text comes back
    // unchanged.
    if (sFind.empty()) {
        return std::string(s);
    }
    std::string r;
    std::size_t from = 0;
    for (std::size_t pos = s.find(sFind); pos != std::string_view::npos;
         pos = s.find(sFind, from)) {
        r.append(s.substr(from, pos - from)).append(sWith);
        // Searching resumes after the replaced match, so matches never overlap and sWith is never
        // scanned again: Replace("aaa", "aa", "b") gives "ba".
        from = pos + sFind.size();
    }
    r.append(s.substr(from));
    return r;
}

namespace {

// Length of the number at the start of s: sign, digits, point, digits, exponent.
std::size_t NumberPrefix(std::string_view s, bool& bHasDigit) {
    std::size_t i = 0;
    bHasDigit = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        bHasDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            bHasDigit = true;
        }
    }
    // An exponent counts only with a mantissa digit and a digit of its own; otherwise "1E" or
    // "1E+" stops before the mark and reads as 1.
    if (bHasDigit && i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

// Whether a number that no double holds is too small rather than too large: its first
// significant digit stands right of the point once the exponent is applied.
bool IsTinyNumber(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        s.remove_prefix(1);
    }
    // Only 'E' is searched because ParseNumber has already turned D, d and e into E.
    const std::size_t nExpMark = s.find('E');
    const std::string_view sMantissa = s.substr(0, nExpMark);
    long long nOrder = 0;
    bool bSignificant = false;
    bool bFraction = false;
    // nOrder counts the integer digits from the first significant one, or minus the zeros after
    // the point before it. For "0.001E-400" the mantissa gives -2 and the exponent brings the
    // total to -402, so the number is tiny; "12E400" gives 402, so it is not.
    for (char c : sMantissa) {
        if (c == '.') {
            bFraction = true;
        } else if (c != '0' && !bSignificant) {
            bSignificant = true;
            if (bFraction) {
                break;
            }
            ++nOrder;
        } else if (!bFraction && bSignificant) {
            ++nOrder;
        } else if (bFraction && !bSignificant) {
            --nOrder;
        }
    }
    if (nExpMark != std::string_view::npos) {
        std::string_view sExp = s.substr(nExpMark + 1);
        const bool bNegative = !sExp.empty() && sExp[0] == '-';
        if (!sExp.empty() && (sExp[0] == '+' || sExp[0] == '-')) {
            sExp.remove_prefix(1);
        }
        long long nExp = 0;
        for (char c : sExp) {
            // The cap keeps a very long exponent from overflowing while still deciding the side.
            nExp = std::min(nExp * 10 + (c - '0'), 1'000'000'000LL);
        }
        nOrder += bNegative ? -nExp : nExp;
    }
    return nOrder <= 0;
}

double ParseNumber(std::string_view s) {
    std::string t(s);
    // One exponent mark for the parser and for the test of a number too small to hold.
    for (char& c : t) {
        if (c == 'D' || c == 'd' || c == 'e') {
            c = 'E';
        }
    }
    // from_chars rejects a leading '+', so it is skipped; a '-' is passed on.
    std::size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
    double d = 0;
    const auto res = std::from_chars(t.data() + start, t.data() + t.size(), d);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves d at 0 here; a number beyond every limit must not pass one, so
        // it reads as infinity, one too small to hold as 0 with its sign.
        const bool bNegative = t[start] == '-';
        const bool bTiny = IsTinyNumber(std::string_view(t).substr(start));
        if (bTiny) {
            return bNegative ? -0.0 : 0.0;
        }
        return bNegative ? -HUGE_VAL : HUGE_VAL;
    }
    return d;
}

bool ParseRadix(std::string_view s, double& d, std::size_t& nLen) {
    if (s.size() < 2 || s[0] != '&') {
        return false;
    }
    const char kind = UpperChar(s[1]);
    // The letter after '&' is case-insensitive. Any other letter is not a radix number, and the
    // caller falls back to decimal reading.
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (base == 0) {
        return false;
    }
    long long v = 0;
    auto res = std::from_chars(s.data() + 2, s.data() + s.size(), v, base);
    // nLen also counts the '&' and the letter, so IsNumeric can require it to cover the whole
    // text; for "&H1FZ" nLen is 4 and the value 31.
    nLen = static_cast<std::size_t>(res.ptr - s.data());
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars accepts '-' for a signed type, so "&H-FF" reads as -255 and an oversized
        // negative value as negative infinity.
        d = s.size() > 2 && s[2] == '-' ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    d = static_cast<double>(v);
    // With no digit after the letter the parse fails and false comes back; Val then reads the text
    // as decimal, so "&H" gives 0.
    return res.ec == std::errc();
}

} // namespace

double Val(std::string_view s) {
    std::string t;
    for (char c : s) {
        // Whitespace inside the number is dropped too, so "1 2" reads as 12; only blank, tab and
        // LF are dropped, not CR.
        if (c != ' ' && c != '\t' && c != '\n') {
            t += c;
        }
    }
    double d = 0;
    std::size_t nLen = 0;
    if (ParseRadix(t, d, nLen)) {
        return d;
    }
    bool bHasDigit = false;
    const std::size_t n = NumberPrefix(t, bHasDigit);
    return bHasDigit ? ParseNumber(std::string_view(t).substr(0, n)) : 0.0;
}

bool IsNumeric(std::string_view s) {
    const std::string t = Trim(s);
    double d = 0;
    std::size_t nLen = 0;
    if (ParseRadix(t, d, nLen)) {
        return nLen == t.size();
    }
    bool bHasDigit = false;
    // Unlike Val, inner blanks stay, so "1 2" is not numeric, and a trailing letter fails because
    // the prefix must cover all of t.
    return !t.empty() && NumberPrefix(t, bHasDigit) == t.size() && bHasDigit;
}

namespace {

// Decimal digits and exponent of |d| to 15 significant digits: d = 0.DIGITS * 10^exp.
void SignificantDigits(double d, std::string& sDigits, int& nExp) {
    char buf[64];
    // Precision 14 after the point gives 15 significant digits, already rounded by to_chars:
    // 123.456 gives "1.23456000000000e+02", so sDigits is "123456000000000" and nExp is 3.
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = sci.find('e');
    sDigits.clear();
    for (char c : sci.substr(0, e)) {
        if (IsDigit(c)) {
            sDigits += c;
        }
    }
    int exp10 = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exp10);
    nExp = exp10 + 1;
}

} // namespace

std::string FormatNumber(double d, std::string_view sFormat) {
    const std::size_t point = sFormat.find('.');
    const std::string_view intPart = sFormat.substr(0, point);
    const std::string_view decPart =
        point == std::string_view::npos ? std::string_view{} : sFormat.substr(point + 1);
    std::size_t nMinInt = 0;
    for (char c : intPart) {
        nMinInt += c == '0';
    }
    std::size_t nMinDec = 0;
    for (char c : decPart) {
        nMinDec += c == '0';
    }
    const int nMaxDec = static_cast<int>(decPart.size());
    if (!std::isfinite(d)) {
        // Infinity and NaN format as an empty text.
        return "";
    }

    // Digits of the value, rounded half away from zero at the last allowed decimal.
    std::string sDigits;
    int nExp = 0;
    std::string sInt, sDec;
    if (d != 0) {
        SignificantDigits(d, sDigits, nExp);
        // For 2.345 with "0.0#", the 15-digit form is "234500000000000", nExp is 1 and nMaxDec is
        // 2, so nKeep is 3 and the dropped '5' rounds "234" up to "235", printed 2.35.
        const int nKeep = nExp + nMaxDec; // digits left of the cut
        // For two decimals, 0.0009 has nExp -3 and nKeep -1, so it becomes 0; 0.006 has nKeep 0,
        // and rounding up gives 0.01.
        if (nKeep < 0) {
            sDigits.clear();
        } else if (nKeep < static_cast<int>(sDigits.size())) {
            const bool bUp = sDigits[static_cast<std::size_t>(nKeep)] >= '5';
            sDigits.resize(static_cast<std::size_t>(nKeep));
            if (bUp) {
                int i = nKeep - 1;
                while (i >= 0 && sDigits[static_cast<std::size_t>(i)] == '9') {
                    sDigits[static_cast<std::size_t>(i)] = '0';
                    --i;
                }
                if (i < 0) {
                    // A carry through all nines adds a leading digit: 9.96 with one decimal turns
                    // "99" into "100" with nExp 2, printed 10.0.
                    sDigits.insert(sDigits.begin(), '1');
                    ++nExp;
                } else {
                    ++sDigits[static_cast<std::size_t>(i)];
                }
            }
        }
        for (int i = 0; i < static_cast<int>(sDigits.size()); ++i) {
            (i < nExp ? sInt : sDec) += sDigits[static_cast<std::size_t>(i)];
        }
        if (nExp > static_cast<int>(sDigits.size())) {
            sInt.append(static_cast<std::size_t>(nExp - static_cast<int>(sDigits.size())), '0');
        }
        if (nExp < 0) {
            // A negative nExp stands for zeros between the point and the first digit.
            sDec.insert(0, static_cast<std::size_t>(-nExp), '0');
        }
        sDec = sDec.substr(0, static_cast<std::size_t>(nMaxDec));
    }
    // Zeros beyond the '0' count of the pattern are dropped, so 2.5 with "0.0###" prints 2.5, not
    // 2.5000.
    while (!sDec.empty() && sDec.size() > nMinDec && sDec.back() == '0') {
        sDec.pop_back();
    }
    while (sDec.size() < nMinDec) {
        sDec += '0';
    }
    while (sInt.size() > 1 && sInt.front() == '0') {
        sInt.erase(sInt.begin());
    }
    // With no '0' before the point a lone zero integer part vanishes: 0.5 with "#.0" gives ".5",
    // and 0 with "###########" gives "".
    if (sInt == "0" && nMinInt == 0) {
        sInt.clear();
    }
    while (sInt.size() < nMinInt) {
        sInt.insert(sInt.begin(), '0');
    }
    const bool bZero = sInt.find_first_not_of('0') == std::string::npos &&
                       sDec.find_first_not_of('0') == std::string::npos;
    // The sign appears only when a non-zero digit remains, so -0.004 with "0.00" prints 0.00 and
    // never -0.00.
    std::string r = (d < 0 && !bZero) ? "-" : "";
    r += sInt;
    if (!sDec.empty()) {
        r += '.';
        r += sDec;
    }
    return r;
}

std::string NumberToText(double d) {
    if (d == 0 || !std::isfinite(d)) {
        return "0";
    }
    std::string sDigits;
    int nExp = 0;
    SignificantDigits(d, sDigits, nExp);
    while (sDigits.size() > 1 && sDigits.back() == '0') {
        sDigits.pop_back();
    }
    std::string r = d < 0 ? "-" : "";
    const int n = static_cast<int>(sDigits.size());
    // 1E15 has nExp 16 and prints as 1E+15; 0.0001 has nExp -3 and stays plain, while 0.00001
    // prints as 1E-05.
    if (nExp > 15 || nExp < -3) {
        r += sDigits[0];
        if (n > 1) {
            r += '.';
            r += sDigits.substr(1);
        }
        const int e = nExp - 1;
        r += e < 0 ? "E-" : "E+";
        const std::string sE = std::to_string(std::abs(e));
        r += (sE.size() < 2 ? "0" : "") + sE;
    } else if (nExp <= 0) {
        r += "0." + std::string(static_cast<std::size_t>(-nExp), '0') + sDigits;
    } else if (nExp >= n) {
        // Whole numbers longer than their significant digits get their zeros back: 1200 has digits
        // "12" and nExp 4, giving 1200.
        r += sDigits + std::string(static_cast<std::size_t>(nExp - n), '0');
    } else {
        r += sDigits.substr(0, static_cast<std::size_t>(nExp)) + "." +
             sDigits.substr(static_cast<std::size_t>(nExp));
    }
    return r;
}

} // namespace morvane
