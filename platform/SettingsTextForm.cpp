#include "platform/SettingsTextForm.h"

#include <QStringEncoder>

#include <algorithm>

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters that are written as escapes so that the file stays readable and survives any editor:
// controls, the byte-order mark, non-characters and surrogates that are not part of a pair.
bool NeedsEscape(QStringView text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF)
        return true;
    if (IsHighSurrogate(c))
        return !(i + 1 < text.size() && IsLowSurrogate(text.at(i + 1).unicode()));
    if (IsLowSurrogate(c))
        return !(i > 0 && IsHighSurrogate(text.at(i - 1).unicode()));
    return false;
}

QString Hex4(char16_t c)
{
    return QStringLiteral("%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
}

QString QuoteText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'"': out += QLatin1String("\\\""); continue;
        case u'\\': out += QLatin1String("\\\\"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        default: break;
        }
        if (NeedsEscape(text, i))
            out += QLatin1String("\\u") + Hex4(c);
        else
            out += QChar(c);
    }
    out += u'"';
    return out;
}

int HexDigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool ParseHex(QStringView digits, quint32& value)
{
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    value = 0;
    for (QChar ch : digits) {
        const int d = HexDigitValue(ch);
        if (d < 0)
            return false;
        value = value * 16 + quint32(d);
    }
    return true;
}

// Items of two hex digits, blanks around them allowed, separated by commas: "01, ff,7f". In one
// pass: a value of megabytes must not become a list of a million items first.
bool ParseHexBytes(QStringView list, QByteArray& bytes)
{
    bytes.clear();
    if (list.isEmpty())
        return true;
    // The form the writer makes ("01,ff,7f", no blanks) straight into bytes sized once.
    if ((list.size() + 1) % 3 == 0) {
        const qsizetype count = (list.size() + 1) / 3;
        bytes.resize(count);
        char* to = bytes.data();
        qsizetype i = 0;
        for (; i < count; ++i) {
            const int high = HexDigitValue(list.at(3 * i));
            const int low = HexDigitValue(list.at(3 * i + 1));
            if (high < 0 || low < 0 || (i + 1 < count && list.at(3 * i + 2) != u','))
                break;
            to[i] = char(high * 16 + low);
        }
        if (i == count)
            return true;
        bytes.clear();
    }
    bytes.reserve(list.size() / 3 + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype comma = list.indexOf(u',', start);
        const qsizetype end = comma < 0 ? list.size() : comma;
        const QStringView item = list.mid(start, end - start).trimmed();
        quint32 byte = 0;
        if (item.size() != 2 || !ParseHex(item, byte))
            return false;
        bytes.append(char(byte));
        if (comma < 0)
            return true;
        start = comma + 1;
    }
}

bool IsBlank(QStringView text)
{
    for (QChar c : text)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsLowerHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

} // namespace

// Key names cannot hold the separator, so a key line escapes with "%uXXXX" instead of backslashes.
QString CSettingsTextForm::EscapeKeyName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c == u'%' || NeedsEscape(name, i))
            out += QLatin1String("%u") + Hex4(c);
        else
            out += QChar(c);
    }
    return out;
}

bool CSettingsTextForm::UnescapeKeyName(QStringView text, QString& out)
{
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%') {
            out += text.at(i);
            continue;
        }
        quint32 code = 0;
        const QStringView digits = text.mid(i + 2, 4);
        if (i + 1 >= text.size() || text.at(i + 1) != u'u' || digits.size() != 4 || !ParseHex(digits, code))
            return false;
        out += QChar(char16_t(code));
        i += 5;
    }
    return true;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
bool CSettingsTextForm::ParseQuoted(QStringView text, qsizetype& pos, QString& out)
{
    out.clear();
    if (pos >= text.size() || text.at(pos) != u'"')
        return false;
    // The run before the first quote or backslash at once (for nearly every name, all of it).
    qsizetype plainEnd = ++pos;
    while (plainEnd < text.size() && text.at(plainEnd) != u'"' && text.at(plainEnd) != u'\\')
        ++plainEnd;
    out = text.mid(pos, plainEnd - pos).toString();
    for (pos = plainEnd; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++pos >= text.size())
            return false;
        switch (text.at(pos).unicode()) {
        case u'"': out += u'"'; break;
        case u'\\': out += u'\\'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'u': {
            quint32 code = 0;
            const QStringView digits = text.mid(pos + 1, 4);
            if (digits.size() != 4 || !ParseHex(digits, code))
                return false;
            out += QChar(char16_t(code));
            pos += 4;
            break;
        }
        default:
            return false;
        }
    }
    return false; // no closing quote
}

bool CSettingsTextForm::ParseValueData(QStringView data, CSettingsValue& value)
{
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        QString text;
        if (!ParseQuoted(data, pos, text) || !IsBlank(data.mid(pos)))
            return false;
        value = CSettingsValue::String(text);
        return true;
    }
    const QStringView rest = data.trimmed();
    if (rest.startsWith(QLatin1String("dword:"))) {
        quint32 number = 0;
        if (!ParseHex(rest.mid(6), number))
            return false;
        value = CSettingsValue::Number(number);
        return true;
    }
    if (rest.startsWith(QLatin1String("hex:"))) {
        QByteArray bytes;
        if (!ParseHexBytes(rest.mid(4).trimmed(), bytes))
            return false;
        value = CSettingsValue::Binary(bytes);
        return true;
    }
    return false;
}

void CSettingsTextForm::AppendUtf8(QByteArray& out, QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype at = out.size();
    out.resize(at + encoder.requiredSpace(text.size()));
    out.truncate(encoder.appendToBuffer(out.data() + at, text) - out.constData());
}

// What QuoteText writes, in UTF-8. A text of printable ASCII without quote or backslash (nearly
// every name) is written as it is, without making a QString first.
void CSettingsTextForm::AppendQuoted(QByteArray& out, QStringView text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\';
    });
    if (!plain) {
        AppendUtf8(out, QuoteText(text));
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size() + 2);
    char* to = out.data() + at;
    *to++ = '"';
    for (QChar c : text)
        *to++ = char(c.unicode());
    *to = '"';
}

// The data after "=": "dword:0000000a", "hex:01,ff" or a quoted text.
void CSettingsTextForm::AppendValueData(QByteArray& out, const CSettingsValue& value)
{
    switch (value.Type()) {
    case SettingsType::Number: {
        out += "dword:";
        const quint32 number = value.ToNumber();
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kHexDigits[(number >> shift) & 15];
        return;
    }
    case SettingsType::Binary: {
        out += "hex:";
        if (const std::optional<QByteArrayView> digits = value.KeptHex()) { // the writer's form already
            out += *digits;
            return;
        }
        const QByteArray& bytes = value.ToBinary();
        if (bytes.isEmpty())
            return;
        // Written in place: a list of a megabyte is made in one pass, with no text between.
        const qsizetype at = out.size();
        out.resize(at + 3 * bytes.size() - 1);
        char* to = out.data() + at;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                *to++ = ',';
            const auto b = static_cast<unsigned char>(bytes.at(i));
            *to++ = kHexDigits[b >> 4];
            *to++ = kHexDigits[b & 15];
        }
        return;
    }
    case SettingsType::String:
        AppendQuoted(out, value.ToString());
        return;
    }
}

// Whether quoted (a text in quotes, nothing around it) is exactly what QuoteText writes for
// decoded, the text it was read as.
bool CSettingsTextForm::IsWrittenQuoted(QStringView quoted, const QString& decoded)
{
    if (quoted.size() < 2 || quoted.front() != u'"' || quoted.back() != u'"')
        return false;
    const QStringView inner = quoted.mid(1, quoted.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char16_t c = inner.at(i).unicode();
        if (c == u'\\') {
            if (i + 1 >= inner.size())
                return false;
            const char16_t next = inner.at(i + 1).unicode();
            if (next == u'u') // rare: let the writer say which characters it escapes
                return QuoteText(decoded) == quoted;
            if (next != u'"' && next != u'\\' && next != u'n' && next != u'r' && next != u't')
                return false;
            ++i;
            continue;
        }
        if (c == u'"' || NeedsEscape(inner, i))
            return false;
    }
    return true;
}

// Whether the data after "=" is exactly what AppendValueData writes for value.
bool CSettingsTextForm::IsWrittenData(QStringView data, const CSettingsValue& value)
{
    switch (value.Type()) {
    case SettingsType::Number:
        if (data.size() != 14 || !data.startsWith(QLatin1String("dword:")))
            return false;
        for (qsizetype i = 6; i < data.size(); ++i)
            if (!IsLowerHexDigit(data.at(i)))
                return false;
        return true;
    case SettingsType::Binary: {
        if (value.KeptHex()) // made only from digits in this form
            return true;
        if (!data.startsWith(QLatin1String("hex:")))
            return false;
        const QStringView items = data.mid(4);
        const qsizetype bytes = value.ToBinary().size();
        if (items.size() != (bytes == 0 ? 0 : 3 * bytes - 1))
            return false;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (i % 3 == 2 ? items.at(i) != u',' : !IsLowerHexDigit(items.at(i)))
                return false;
        return true;
    }
    case SettingsType::String:
        return IsWrittenQuoted(data, value.ToString());
    }
    return false;
}
