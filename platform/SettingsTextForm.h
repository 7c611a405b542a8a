#pragma once
// The settings file's text form of one name or value: how a key name, a quoted text and a value's
// data are written, read back, and told apart from text that reads the same but is not written so.
//
// A value line is "Name"=dword:0000000a, "Name"=hex:01,ff or "Name"="text"; a key name in a key
// line escapes a '%' and the characters below as "%uXXXX", a quoted text as "\uXXXX" (besides \",
// \\, \n, \r and \t). Escaped are the characters that would not survive an editor: controls, the
// byte-order mark, non-characters and surrogates that are not part of a pair. The tree that holds
// the names and values (CSettingsTree) puts these pieces into lines.
#include "platform/SettingsValue.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

class CSettingsTextForm
{
public:
    static QString EscapeKeyName(QStringView name);
    // False for a '%' that does not start "%u" and four hex digits.
    static bool UnescapeKeyName(QStringView text, QString& out);
    // Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote. False for
    // an unknown escape or a text without its closing quote.
    static bool ParseQuoted(QStringView text, qsizetype& pos, QString& out);
    // The data after "=", blanks around it allowed.
    static bool ParseValueData(QStringView data, CSettingsValue& value);

    static void AppendUtf8(QByteArray& out, QStringView text);
    // The text in quotes, escaped, in UTF-8.
    static void AppendQuoted(QByteArray& out, QStringView text);
    // The data after "=" as the writer makes it.
    static void AppendValueData(QByteArray& out, const CSettingsValue& value);

    // Whether quoted (a text in quotes, nothing around it) is exactly what AppendQuoted writes for
    // decoded, the text it was read as.
    static bool IsWrittenQuoted(QStringView quoted, const QString& decoded);
    // Whether data (after "=") is exactly what AppendValueData writes for value.
    static bool IsWrittenData(QStringView data, const CSettingsValue& value);
};
