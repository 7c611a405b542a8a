#include "platform/SettingsTree.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsTreeTest, WritesOneReadableLinePerKeyAndValue)
{
    CSettingsTree tree;
    CSettingsTree::Node* document = tree.Create({"Software", "Orvenal-Pyx", "Strovander", "Settings", "Document"});
    document->SetValue(QStringLiteral("UndoRedo Depth"), CSettingsValue::Number(100));
    document->SetValue(QStringLiteral("SelColorTM"), CSettingsValue::Binary(QByteArray("\xd2\xd2\x00", 3)));
    document->SetValue(QStringLiteral("Say \"hi\""), CSettingsValue::String(QStringLiteral("C:\\x\n100%")));
    tree.Create({"Software", "Orvenal-Pyx", "Empty 100%"});

    EXPECT_EQ(tree.ToText().toStdString(),
              "; Strovander settings\n"
              "\n"
              "[Software]\n"
              "\n"
              "[Software\\Orvenal-Pyx]\n"
              "\n"
              "[Software\\Orvenal-Pyx\\Empty 100%u0025]\n"
              "\n"
              "[Software\\Orvenal-Pyx\\Strovander]\n"
              "\n"
              "[Software\\Orvenal-Pyx\\Strovander\\Settings]\n"
              "\n"
              "[Software\\Orvenal-Pyx\\Strovander\\Settings\\Document]\n"
              "\"UndoRedo Depth\"=dword:00000064\n"
              "\"SelColorTM\"=hex:d2,d2,00\n"
              "\"Say \\\"hi\\\"\"=\"C:\\\\x\\n100%\"\n"
              "\n");
}

// Names, texts and key names beyond plain ASCII are written as UTF-8, with escapes for what an
// editor could not keep, and read back as they were.
TEST(SettingsTreeTest, WritesTextsOutsidePlainAsciiAsUtf8WithEscapes)
{
    const struct
    {
        const char* what;
        QString name;
        QString text;
        const char* line; // the value's line as written
    } cases[] = {
        {"plain", QStringLiteral("Name 1"), QStringLiteral("x"), "\"Name 1\"=\"x\""},
        {"accented letters", QString::fromUtf8("Vid\xc3\xa9o"), QString::fromUtf8("caf\xc3\xa9"),
         "\"Vid\xc3\xa9o\"=\"caf\xc3\xa9\""},
        {"outside the basic plane", QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"a\U00010400"),
         "\"\xf0\x9f\x98\x80\"=\"a\xf0\x90\x90\x80\""},
        {"controls and a lone surrogate", QStringLiteral("a\u0001b"), QString(QChar(0xD800)) + u'z',
         "\"a\\u0001b\"=\"\\ud800z\""},
        {"a delete character among plain ones", QStringLiteral("x\u007fy"), QStringLiteral("~"), "\"x\\u007fy\"=\"~\""},
        {"quote, backslash and breaks", QStringLiteral("q\"\\"), QStringLiteral("\r\n\t\u007f"),
         "\"q\\\"\\\\\"=\"\\r\\n\\t\\u007f\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSettingsTree tree;
        tree.Create({QString::fromUtf8("Cl\xc3\xa9")})->SetValue(c.name, CSettingsValue::String(c.text));
        const QByteArray text = tree.ToText();
        EXPECT_EQ(text.toStdString(),
                  std::string("; Strovander settings\n\n[Cl\xc3\xa9]\n") + c.line + "\n\n");
        CSettingsTree read;
        ASSERT_TRUE(CSettingsTree::FromText(text, read));
        const CSettingsTree::Node* key = read.Find({QString::fromUtf8("cl\xc3\xa9")});
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(key->Values().size(), 1u);
        EXPECT_EQ(key->Values()[0].first, c.name);
        EXPECT_EQ(key->Values()[0].second.ToString(), c.text);
        EXPECT_NE(key->KeptText(), nullptr) << "the writer's own lines are kept as read";
        EXPECT_EQ(read.ToText(), text);
    }
}

TEST(SettingsTreeTest, ReadsWhatPeopleWriteByHand)
{
    const QByteArray text = "\xef\xbb\xbf; edited by hand\r\n"
                            "\r\n"
                            "  [Software\\Orvenal-Pyx]  \r\n"
                            "# a note\n"
                            "\t\"Number\"=dword:A\n"
                            "\"Bytes\"=hex: 01, FF ,7f\n"
                            "\"None\"=hex:\n"
                            "[SOFTWARE\\orvenal-pyx\\Sub]\n"
                            "\"T\"=\"caf\xc3\xa9 \\u00e9\\t\" \n"
                            "[software]\n"
                            "\"later\"=dword:00000001\n";
    CSettingsTree tree;
    QString error;
    ASSERT_TRUE(CSettingsTree::FromText(text, tree, &error)) << error.toStdString();
    const CSettingsTree::Node* maker = tree.Find({"software", "ORVENAL-PYX"});
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->name, QStringLiteral("Orvenal-Pyx"));
    EXPECT_EQ(maker->FindValue(QStringLiteral("number"))->ToNumber(), 10u);
    EXPECT_EQ(maker->FindValue(QStringLiteral("Bytes"))->ToBinary(), QByteArray("\x01\xff\x7f"));
    EXPECT_EQ(maker->FindValue(QStringLiteral("None"))->Type(), SettingsType::Binary);
    EXPECT_TRUE(maker->FindValue(QStringLiteral("None"))->ToBinary().isEmpty());
    ASSERT_EQ(maker->subKeys.size(), 1u);
    EXPECT_EQ(maker->SubKey(QStringLiteral("sub"))->FindValue(QStringLiteral("t"))->ToString(),
              QString::fromUtf8("café é\t"));
    EXPECT_NE(tree.Find({"Software"})->FindValue(QStringLiteral("later")), nullptr);
}

TEST(SettingsTreeTest, RefusesWhatItCannotReadExactlyAndSaysWhere)
{
    const struct
    {
        const char* text;
        int line;
    } cases[] = {
        {"[A]\n\"v\"=dword:\n", 2},
        {"[A]\n\"v\"=hex:1\n", 2},
        {"[A]\n\"v\"=hex:01,\n", 2},
        {"[A]\n\"v\"=\"open\n", 2},
        {"[A]\n\"v\"=\"\\u12\"\n", 2},
        {"[A]\n\"v\"\n", 2},
        {"[A]\n[B%u00]\n", 2},
        {"[A]\n[B%41]\n", 2},
        {"[A]\n\n\nvalue=1\n", 4},
        {"[\\A]\n", 1},
    };
    for (const auto& c : cases) {
        CSettingsTree tree;
        tree.Create({"Kept"});
        QString error;
        EXPECT_FALSE(CSettingsTree::FromText(QByteArray(c.text), tree, &error)) << c.text;
        EXPECT_TRUE(error.startsWith(QStringLiteral("line %1:").arg(c.line))) << c.text << " -> " << error.toStdString();
        EXPECT_NE(tree.Find({"Kept"}), nullptr) << "a refused text leaves the tree alone";
    }
}

// Binary values are read in one pass (a value may hold megabytes); what a hand may write is read
// as before, and nothing else is.
TEST(SettingsTreeTest, BinaryValuesAreTwoDigitItemsSeparatedByCommas)
{
    const struct
    {
        const char* data;
        bool readable;
        QByteArray bytes;
    } cases[] = {
        {"hex:", true, QByteArray()},
        {"hex:   ", true, QByteArray()},
        {"hex:01,ff,7f", true, QByteArray("\x01\xff\x7f", 3)},
        {"hex: 01 , FF,\t7f ", true, QByteArray("\x01\xff\x7f", 3)},
        {"hex:00", true, QByteArray(1, '\0')},
        {"hex:01,,02", false, {}},
        {"hex:01,", false, {}},
        {"hex:,01", false, {}},
        {"hex:1", false, {}},
        {"hex:012", false, {}},
        {"hex:0g", false, {}},
        {"hex:01 02", false, {}},
        {"hex:AB,cd,Ef", true, QByteArray("\xab\xcd\xef", 3)},
        {"hex:01;ff", false, {}},
        {"hex:0,1ff", false, {}},
        {"hex:01,f ", false, {}},
        {"hex:01,ff,", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        CSettingsTree tree;
        QString error;
        const QByteArray text = QByteArray("[K]\n\"v\"=") + c.data + '\n';
        ASSERT_EQ(CSettingsTree::FromText(text, tree, &error), c.readable) << error.toStdString();
        if (!c.readable)
            continue;
        const CSettingsValue* value = tree.Find({QStringLiteral("K")})->FindValue(QStringLiteral("v"));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->ToBinary(), c.bytes);
    }
}

TEST(SettingsTreeTest, RefusesKeysNestedDeeperThanTheStoreAllows)
{
    QByteArray text = "[k";
    for (int i = 1; i <= CSettingsTree::MaxDepth; ++i)
        text += "\\k";
    text += "]\n";
    CSettingsTree tree;
    EXPECT_FALSE(CSettingsTree::FromText(text, tree));
}

// A key's values are found by name, without regard to letter case, in any script: after values are
// replaced and removed, every name still finds its own value, the order stays that of first setting
// and a name keeps its first spelling.
TEST(SettingsTreeTest, ValuesAreFoundByNameWhateverWasSetAndRemovedBefore)
{
    CSettingsTree tree;
    CSettingsTree::Node* key = tree.Create({QStringLiteral("K")});
    const QString deseretCapital = QString::fromUcs4(U"\U00010400");
    const QString deseretSmall = QString::fromUcs4(U"\U00010428");
    for (int i = 0; i < 1000; ++i)
        key->SetValue(QStringLiteral("ShortCut_%1").arg(i), CSettingsValue::Number(quint32(i)));
    key->SetValue(QStringLiteral("\u00c4rger"), CSettingsValue::Number(2000));
    key->SetValue(deseretCapital, CSettingsValue::Number(2001));
    key->SetValue(QStringLiteral("\u03a3"), CSettingsValue::Number(2002));

    const struct
    {
        const char* what;
        QString setAs;  // set again under this spelling
        QString findAs; // then found under this one
        quint32 value;
    } cases[] = {
        {"ASCII in other letter case", QStringLiteral("SHORTCUT_5"), QStringLiteral("shortcut_5"), 5005},
        {"a Latin letter with a mark", QStringLiteral("\u00e4RGER"), QStringLiteral("\u00c4rger"), 5006},
        {"a letter outside the basic plane", deseretSmall, deseretCapital, 5007},
        {"the Greek final sigma", QStringLiteral("\u03c2"), QStringLiteral("\u03c3"), 5008},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        key->SetValue(c.setAs, CSettingsValue::Number(c.value));
        const CSettingsValue* found = key->FindValue(c.findAs);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->ToNumber(), c.value);
    }
    ASSERT_EQ(key->Values().size(), 1003u) << "setting a name again replaces its value";
    EXPECT_EQ(key->Values()[5].first, QStringLiteral("ShortCut_5")) << "the first spelling and place stay";

    // Removing values in the middle: every later one is still found, and in its order.
    for (int i = 0; i < 1000; i += 3)
        ASSERT_TRUE(key->RemoveValue(QStringLiteral("shortcut_%1").arg(i)));
    EXPECT_FALSE(key->RemoveValue(QStringLiteral("ShortCut_3"))) << "gone already";
    for (int i = 0; i < 1000; ++i) {
        const CSettingsValue* found = key->FindValue(QStringLiteral("ShortCut_%1").arg(i));
        if (i % 3 == 0) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(found->ToNumber(), i == 5 ? 5005u : quint32(i)) << i;
        }
    }
    ASSERT_NE(key->FindValue(deseretSmall), nullptr);
    EXPECT_EQ(key->FindValue(deseretSmall)->ToNumber(), 5007u);
    key->SetValue(QStringLiteral("ShortCut_0"), CSettingsValue::Number(7));
    EXPECT_EQ(key->Values().back().first, QStringLiteral("ShortCut_0")) << "a removed name set again comes last";
    EXPECT_EQ(key->Values().front().first, QStringLiteral("ShortCut_1"));
    EXPECT_EQ(key->FindValue(QStringLiteral("SHORTCUT_0"))->ToNumber(), 7u);
}

// The same keys and values in a tree that was never read from a file: its text is made afresh.
void CopyKey(const CSettingsTree::Node& from, const QStringList& path, CSettingsTree& to)
{
    CSettingsTree::Node* node = to.Create(path);
    for (const auto& [name, value] : from.Values())
        node->SetValue(name, value);
    for (const auto& entry : from.subKeys)
        CopyKey(*entry.second, path + QStringList{entry.second->name}, to);
}

QByteArray FreshText(const CSettingsTree& tree)
{
    CSettingsTree copy;
    CopyKey(tree.Root(), {}, copy);
    return copy.ToText();
}

const CSettingsTree::Node& KeyAt(const CSettingsTree& tree, const QStringList& path)
{
    const CSettingsTree::Node* node = tree.Find(path);
    EXPECT_NE(node, nullptr) << path.join(u'\\').toStdString();
    static const CSettingsTree::Node none;
    return node ? *node : none;
}

// Bytes in the writer's form are kept as the file's digits until asked for: they read, compare and
// are written again exactly as decoded bytes would be, and a copy decodes its own.
TEST(SettingsTreeTest, BinaryValuesKeptAsReadActAsTheirBytes)
{
    const QByteArray text = "[K]\n\"a\"=hex:01,ff,7f\n\"b\"=hex:\n\"c\"=hex:AB,cd\n\"d\"=hex:00,00\n\n";
    CSettingsTree tree;
    ASSERT_TRUE(CSettingsTree::FromText(text, tree));
    CSettingsTree::Node* key = tree.Find({QStringLiteral("K")});
    ASSERT_NE(key, nullptr);
    const CSettingsValue& a = *key->FindValue(QStringLiteral("a"));
    EXPECT_TRUE(a.KeptHex().has_value()) << "the writer's form is kept as read";
    EXPECT_FALSE(key->FindValue(QStringLiteral("c"))->KeptHex().has_value()) << "another form is decoded as it is read";
    EXPECT_EQ(key->FindValue(QStringLiteral("c"))->ToBinary(), QByteArray("\xab\xcd"));

    // Copied out as ToBinary gives them, kept or decoded, without decoding what is kept; nothing of
    // another type.
    const std::pair<const CSettingsValue*, QByteArray> copiedOut[] = {
        {&a, QByteArray("\x01\xff\x7f", 3)},
        {key->FindValue(QStringLiteral("c")), QByteArray("\xab\xcd")},
        {key->FindValue(QStringLiteral("b")), QByteArray()},
        {key->FindValue(QStringLiteral("d")), QByteArray("\0\0", 2)},
    };
    for (const auto& [value, bytes] : copiedOut) {
        QByteArray out(value->BinarySize(), '?');
        value->CopyBinaryTo(out.data());
        EXPECT_EQ(out, bytes);
    }
    EXPECT_TRUE(a.KeptHex().has_value()) << "copying out decodes nothing kept";
    EXPECT_EQ(CSettingsValue::Number(5).BinarySize(), 0);
    EXPECT_EQ(CSettingsValue::String(QStringLiteral("ab")).BinarySize(), 0);

    const CSettingsValue copy = a;
    EXPECT_EQ(copy.ToBinary(), QByteArray("\x01\xff\x7f", 3));
    EXPECT_EQ(copy.RawBytes(), QByteArray("\x01\xff\x7f", 3));
    EXPECT_TRUE(a.KeptHex().has_value()) << "a copy decodes its own bytes; the tree keeps its digits";

    const struct
    {
        const char* what;
        CSettingsValue other;
        bool same;
    } cases[] = {
        {"the same bytes", CSettingsValue::Binary(QByteArray("\x01\xff\x7f", 3)), true},
        {"one byte other", CSettingsValue::Binary(QByteArray("\x01\xfe\x7f", 3)), false},
        {"fewer bytes", CSettingsValue::Binary(QByteArray("\x01\xff", 2)), false},
        {"a number", CSettingsValue::Number(0x7fff01), false},
        {"decoded already", copy, true},
        {"kept itself", a, true},
        {"another kept value", *key->FindValue(QStringLiteral("d")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(a == c.other, c.same);
        EXPECT_EQ(c.other == a, c.same) << "equal both ways";
    }
    EXPECT_TRUE(a.KeptHex().has_value()) << "comparing decodes nothing";
    EXPECT_EQ(*key->FindValue(QStringLiteral("b")), CSettingsValue::Binary(QByteArray()));

    // Set again to what it holds, the key keeps its lines; set to other bytes, they are made again.
    EXPECT_FALSE(key->SetValue(QStringLiteral("A"), CSettingsValue::Binary(QByteArray("\x01\xff\x7f", 3))));
    EXPECT_FALSE(key->SetValue(QStringLiteral("c"), CSettingsValue::Binary(QByteArray("\xab\xcd"))));
    EXPECT_TRUE(key->SetValue(QStringLiteral("d"), CSettingsValue::Binary(QByteArray("\x00\x01", 2))));
    EXPECT_EQ(tree.ToText(), FreshText(tree)) << "digits kept as read are written as the writer makes them";
    EXPECT_TRUE(tree.ToText().contains("\"a\"=hex:01,ff,7f\n\"b\"=hex:\n\"c\"=hex:ab,cd\n\"d\"=hex:00,01\n"));
}

// An exit that changed nothing compares the tree with the file without making its text: the answer
// is that of comparing ToText.
TEST(SettingsTreeTest, TextEqualsAnswersAsComparingTheWholeTextWould)
{
    CSettingsTree tree;
    tree.Create({"A"})->SetValue(QStringLiteral("v"), CSettingsValue::Number(1));
    tree.Create({"A", "B"})->SetValue(QStringLiteral("w"), CSettingsValue::Binary(QByteArray("\x01\x02", 2)));
    const QByteArray text = tree.ToText();
    QByteArray oneByteOther = text;
    oneByteOther[oneByteOther.size() - 3] = 'x';
    const struct
    {
        const char* what;
        QByteArray other;
    } cases[] = {
        {"the same text", text},
        {"one byte other", oneByteOther},
        {"one byte short", text.chopped(1)},
        {"one byte more", text + '\n'},
        {"the comment line alone", "; Strovander settings\n\n"},
        {"nothing", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tree.TextEquals(c.other), tree.ToText() == c.other);
    }
    EXPECT_TRUE(tree.TextEquals(text));
}

// A write costs what changed: a key read from a file keeps its lines as they were read while they
// are exactly what the writer makes of it, and until one of its values changes; setting a value to
// what it holds changes nothing.
TEST(SettingsTreeTest, AKeyKeepsItsLinesUntilOneOfItsValuesChanges)
{
    CSettingsTree built;
    built.Root().SetValue(QStringLiteral("Top"), CSettingsValue::Number(1));
    CSettingsTree::Node* table = built.Create({"Software", "ShortCutTable"});
    for (int i = 0; i < 50; ++i)
        table->SetValue(QStringLiteral("ShortCut_%1").arg(i), CSettingsValue::Binary(QByteArray(20, char(i))));
    built.Create({"Software", "Window"})->SetValue(QStringLiteral("Rect"), CSettingsValue::String(QStringLiteral("a\tb\"c\\")));
    const QByteArray text = built.ToText();

    CSettingsTree tree;
    ASSERT_TRUE(CSettingsTree::FromText(text, tree));
    const QStringList tablePath{"Software", "ShortCutTable"};
    const QStringList windowPath{"Software", "Window"};
    for (const QStringList& path : {QStringList(), QStringList{"Software"}, tablePath, windowPath}) {
        SCOPED_TRACE(path.join(u'\\').toStdString());
        ASSERT_NE(KeyAt(tree, path).KeptText(), nullptr) << "lines as the writer makes them are kept as read";
        EXPECT_TRUE(text.contains(*KeyAt(tree, path).KeptText()));
    }
    EXPECT_EQ(tree.ToText(), text);

    // The exit writes every shortcut again, as it holds it.
    CSettingsTree::Node* readTable = tree.Find(tablePath);
    for (int i = 0; i < 50; ++i)
        readTable->SetValue(QStringLiteral("shortcut_%1").arg(i), CSettingsValue::Binary(QByteArray(20, char(i))));
    EXPECT_NE(readTable->KeptText(), nullptr) << "a value set to what it holds leaves the key's lines";

    tree.Find(windowPath)->SetValue(QStringLiteral("Rect"), CSettingsValue::Number(7));
    EXPECT_EQ(KeyAt(tree, windowPath).KeptText(), nullptr) << "a changed value makes the key's lines again";
    EXPECT_NE(readTable->KeptText(), nullptr) << "the other keys keep theirs";
    const QByteArray changed = tree.ToText();
    EXPECT_EQ(changed, FreshText(tree)) << "the kept lines are what the writer makes";
    ASSERT_NE(KeyAt(tree, windowPath).KeptText(), nullptr) << "a write keeps what it made";
    EXPECT_EQ(*KeyAt(tree, windowPath).KeptText(), QByteArray("[Software\\Window]\n\"Rect\"=dword:00000007\n\n"));

    readTable->RemoveValue(QStringLiteral("ShortCut_3"));
    EXPECT_EQ(readTable->KeptText(), nullptr) << "a removed value makes the key's lines again";
    readTable->SetValue(QStringLiteral("New"), CSettingsValue::Number(3));
    EXPECT_EQ(tree.ToText(), FreshText(tree));
}

// Lines that read well but are not what the writer makes (written by hand, or by an older
// program) are not kept: the next write gives the key's lines in the writer's form, and the other
// keys keep theirs.
TEST(SettingsTreeTest, LinesNotAsTheWriterMakesThemAreMadeAgain)
{
    const QByteArray other = "[Other]\n\"o\"=dword:00000007\n\n";
    const struct
    {
        const char* what;
        QByteArray key; // the lines of the key K
        bool kept;
    } cases[] = {
        {"as the writer makes them", "[K]\n\"v\"=hex:ab,cd\n\"s\"=\"x\\\"y\\\\z\\n\"\n\n", true},
        {"an escape the writer makes", "[K]\n\"v\"=\"\\u0001 \\ud800\"\n\n", true},
        {"empty binary", "[K]\n\"v\"=hex:\n\n", true},
        {"no blank line after the values", "[K]\n\"v\"=dword:00000001\n", true},
        {"upper-case hex digits", "[K]\n\"v\"=hex:AB,cd\n\n", false},
        {"a blank after a comma", "[K]\n\"v\"=hex:ab, cd\n\n", false},
        {"a short number", "[K]\n\"v\"=dword:a\n\n", false},
        {"upper-case number", "[K]\n\"v\"=dword:0000000A\n\n", false},
        {"carriage returns", "[K]\r\n\"v\"=dword:00000001\r\n\r\n", false},
        {"an indented value", "[K]\n  \"v\"=dword:00000001\n\n", false},
        {"a blank after the key line", "[K] \n\"v\"=dword:00000001\n\n", false},
        {"a blank after a value", "[K]\n\"v\"=dword:00000001 \n\n", false},
        {"a value named twice", "[K]\n\"v\"=dword:00000001\n\"V\"=dword:00000002\n\n", false},
        {"the same value twice", "[K]\n\"v\"=dword:00000001\n\"v\"=dword:00000001\n\n", false},
        {"a comment between values", "[K]\n\"a\"=dword:00000001\n; note\n\"b\"=dword:00000002\n\n", false},
        {"a needless escape", "[K]\n\"v\"=\"\\u0041\"\n\n", false},
        {"an escaped pair of surrogates", "[K]\n\"v\"=\"\\ud83d\\ude00\"\n\n", false},
        {"a tab in a text", "[K]\n\"v\"=\"a\tb\"\n\n", false},
        {"an escaped key name", "[%u004b]\n\"v\"=dword:00000001\n\n", false},
        {"the key spelled unlike its first line", "[K\\Sub]\n\n[k]\n\"v\"=dword:00000001\n\n", false},
        {"two key lines for one key", "[K]\n\"a\"=dword:00000001\n\n[Zed]\n\n[K]\n\"b\"=dword:00000002\n\n", false},
        {"no line break at the end", "[K]\n\"v\"=dword:00000001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSettingsTree tree;
        ASSERT_TRUE(CSettingsTree::FromText(other + c.key, tree));
        EXPECT_NE(KeyAt(tree, {"Other"}).KeptText(), nullptr) << "a key as the writer makes it is kept";
        EXPECT_EQ(KeyAt(tree, {"K"}).KeptText() != nullptr, c.kept);
        EXPECT_EQ(tree.ToText(), FreshText(tree)) << "the file is written as the writer makes it";
    }
}


// What a key answers, as a sequence of words: its count, each value in order, and each probe.
QStringList Answers(const CSettingsTree::Node& key, const QStringList& probes)
{
    const auto describe = [](const CSettingsValue& value) {
        switch (value.Type()) {
        case SettingsType::Number: return QStringLiteral("n%1").arg(value.ToNumber());
        case SettingsType::Binary: return QStringLiteral("b") + QString::fromLatin1(value.ToBinary().toHex());
        case SettingsType::String: return QStringLiteral("s") + value.ToString();
        }
        return QString();
    };
    QStringList answers{QStringLiteral("count %1").arg(key.ValueCount())};
    key.ForEachValue([&](const QString& name, const CSettingsValue& value) { answers << name + u'=' + describe(value); });
    for (const QString& probe : probes) {
        CSettingsValue value;
        answers << probe + (key.CopyValue(probe, value) ? u'=' + describe(value) : QStringLiteral(" none"));
    }
    return answers;
}

// A key whose lines are all as the writer makes them plain is read only when asked: counted,
// visited, searched, set to what it holds, changed and removed from, it answers as the same lines
// read one by one (the comment line after the key line makes the reader take them so).
TEST(SettingsTreeTest, AKeyReadOnlyWhenAskedAnswersAsOneReadAtOnce)
{
    const QString longS = QString(QChar(0x017F)); // folds to 's' without regard to case
    const QString kelvin = QString(QChar(0x212A)); // folds to 'k'
    const struct
    {
        const char* what;
        QByteArray lines;
        QStringList probes;
    } cases[] = {
        {"numbers and bytes", "\"Count\"=dword:0000000a\n\"Rec_1\"=hex:00,e1,ff\n\"Rec_2\"=hex:7f\n",
         {"count", "REC_2", "Rec_3", "Rec_", "Rec_1 ", ""}},
        {"names of every plain character",
         "\"a b~!#$%&'()*+,-./:;<=>?@[]^_`{|}\"=dword:00000001\n\"Z\"=dword:ffffffff\n",
         {"A B~!#$%&'()*+,-./:;<=>?@[]^_`{|}", "z"}},
        {"a name found under a letter beyond ASCII", "\"Size\"=dword:00000002\n\"kind\"=dword:00000003\n",
         {longS + "ize", kelvin + "IND", "\u00e9"}},
        {"a name given twice, the later value winning",
         "\"v\"=dword:00000001\n\"w\"=hex:01\n\"V\"=dword:00000002\n", {"v", "W"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray tail = "[Other]\n\"o\"=dword:00000005\n\n";
        CSettingsTree asked;
        CSettingsTree atOnce;
        ASSERT_TRUE(CSettingsTree::FromText("[K]\n" + c.lines + "\n" + tail, asked));
        ASSERT_TRUE(CSettingsTree::FromText("[K]\n;\n" + c.lines + "\n" + tail, atOnce));
        const CSettingsTree::Node& key = KeyAt(asked, {"K"});
        const CSettingsTree::Node& oneByOne = KeyAt(atOnce, {"K"});
        EXPECT_EQ(key.KeptText() != nullptr, oneByOne.Values().size() == std::size_t(c.lines.count('\n')))
            << "lines that name a value twice are made again, as read one by one";
        EXPECT_EQ(Answers(key, c.probes), Answers(oneByOne, c.probes));
        EXPECT_EQ(asked.ToText(), FreshText(asked)) << "the file is written as the writer makes it";

        // The exit sets each value to what it holds: nothing changes, and the lines are kept.
        CSettingsTree::Node* k = asked.Find({"K"});
        bool changed = false;
        oneByOne.ForEachValue([&](const QString& name, const CSettingsValue& value) { changed |= k->SetValue(name, value); });
        EXPECT_FALSE(changed);
        EXPECT_NE(k->KeptText(), nullptr);

        // Changes, each to both: the same answers after each.
        for (CSettingsTree* tree : {&asked, &atOnce}) {
            CSettingsTree::Node* node = tree->Find({"K"});
            EXPECT_FALSE(node->RemoveValue(QStringLiteral("missing")));
            node->SetValue(c.probes.front(), CSettingsValue::Number(77));
            node->SetValue(QStringLiteral("Added"), CSettingsValue::String(QStringLiteral("x")));
            node->RemoveValue(c.probes.back());
        }
        EXPECT_EQ(Answers(KeyAt(asked, {"K"}), c.probes), Answers(KeyAt(atOnce, {"K"}), c.probes));
        EXPECT_EQ(asked.ToText(), FreshText(asked));
        EXPECT_EQ(KeyAt(asked, {"Other"}).ValueCount(), 1u);
    }
}

// Lines that are nearly plain are read as the general reader reads them, or refused as it
// refuses them, wherever they stand among plain ones.
TEST(SettingsTreeTest, LinesNearlyPlainAreReadAsAnyLine)
{
    const QByteArray lines[] = {
        "\"v\"=hex:0",           "\"v\"=hex:01,",        "\"v\"=hex:01,0",         "\"v\"=hex:012",
        "\"v\"=hex:0A",          "\"v\"=hex:01;02",      "\"v\"=hex:",             "\"v\"=hex:01,02\r",
        "\"v\"=dword:0000001",   "\"v\"=dword:000000011", "\"v\"=dword:0000000A", "\"v\"=dword:0000000g",
        "\"\"=dword:00000001",   "\"a\x7f\"=dword:00000001", "\"a\\\"b\"=dword:00000001", "\"v\" =dword:00000001",
        "\"v\"=DWORD:00000001",  "\"v\"=hex :01",        "\"v\"=\"01\"",           "\"caf\xc3\xa9\"=hex:01",
    };
    for (const QByteArray& line : lines) {
        for (const QByteArray& before : {QByteArray(), QByteArray("\"p\"=hex:7f\n")}) {
            for (const QByteArray& after : {QByteArray("\n\n[Z]\n\n"), QByteArray("\n"), QByteArray()}) {
                const QByteArray lines = before + line + after;
                SCOPED_TRACE(lines.toStdString());
                CSettingsTree asked;
                CSettingsTree atOnce;
                const bool read = CSettingsTree::FromText("[K]\n" + lines, asked);
                ASSERT_EQ(read, CSettingsTree::FromText("[K]\n;\n" + lines, atOnce));
                if (!read)
                    continue;
                EXPECT_EQ(Answers(KeyAt(asked, {"K"}), {"v", "p"}), Answers(KeyAt(atOnce, {"K"}), {"v", "p"}));
                EXPECT_EQ(asked.ToText(), FreshText(asked));
            }
        }
    }
}

// Lines of a key read only when asked that more lines of it follow, past a blank line or a
// comment, or a second key line: the values come in the file's order, as read one by one.
TEST(SettingsTreeTest, LinesOfAKeyReadLaterJoinThoseKeptAsRead)
{
    const QByteArray text = "[K]\n\"a\"=dword:00000001\n\"b\"=hex:02\n\n; later\n\"c\"=dword:00000003\n\"A\"=dword:00000009\n\n"
                            "[Z]\n\n[K]\n\"d\"=\"four\"\n\n";
    CSettingsTree tree;
    ASSERT_TRUE(CSettingsTree::FromText(text, tree));
    EXPECT_EQ(Answers(KeyAt(tree, {"K"}), {"a", "d"}),
              (QStringList{"count 4", "a=n9", "b=b02", "c=n3", "d=sfour", "a=n9", "d=sfour"}));
    EXPECT_EQ(KeyAt(tree, {"K"}).KeptText(), nullptr);
    EXPECT_EQ(tree.ToText(), FreshText(tree));
}

// Text that is not UTF-8 is refused as such wherever it stands, before any fault of a line.
TEST(SettingsTreeTest, TextThatIsNotUtf8IsRefusedAsSuch)
{
    const QByteArray cases[] = {
        "[A]\n\"v\"=\"caf\xc3\"\n\n",
        "[A]\n\"v\"=dword:00000001\n\n[B]\n\"w\"=\"\xff\"\n",
        "[A]\nnot a line\n\"w\"=\"\xe2\x82\"\n",
        "[A\xc0\x80]\n",
    };
    for (const QByteArray& text : cases) {
        CSettingsTree tree;
        QString error;
        EXPECT_FALSE(CSettingsTree::FromText(text, tree, &error)) << text.toStdString();
        EXPECT_EQ(error, QStringLiteral("not UTF-8 text")) << text.toStdString();
    }
}

} // namespace

// A value holds its bytes or its text in one place: copied, moved and assigned across types, each
// keeps its own content, and the accessors of the other types give nothing.
TEST(SettingsTreeTest, ValuesKeepTheirContentWhenAssignedAcrossTypes)
{
    const QByteArray text = "[K]\n\"kept\"=hex:01,ff\n\n";
    CSettingsTree tree;
    ASSERT_TRUE(CSettingsTree::FromText(text, tree));
    const CSettingsValue kept = *tree.Find({QStringLiteral("K")})->FindValue(QStringLiteral("kept"));
    const struct
    {
        const char* what;
        CSettingsValue value;
    } cases[] = {
        {"number", CSettingsValue::Number(7)},
        {"bytes", CSettingsValue::Binary(QByteArray("\x01\xff", 2))},
        {"bytes kept as read", kept},
        {"text", CSettingsValue::String(QStringLiteral("a text long enough to be on the heap"))},
        {"empty text", CSettingsValue::String(QString())},
    };
    for (const auto& to : cases) {
        for (const auto& from : cases) {
            SCOPED_TRACE(std::string(from.what) + " assigned over " + to.what);
            CSettingsValue copied = to.value;
            copied = from.value;
            EXPECT_EQ(copied, from.value);
            EXPECT_EQ(copied.Type(), from.value.Type());
            EXPECT_EQ(copied.ToNumber(), from.value.ToNumber());
            EXPECT_EQ(copied.ToBinary(), from.value.ToBinary());
            EXPECT_EQ(copied.ToString(), from.value.ToString());
            CSettingsValue source = from.value;
            CSettingsValue moved = to.value;
            moved = std::move(source);
            EXPECT_EQ(moved, from.value) << "a move takes the content with it";
            source = to.value;
            EXPECT_EQ(source, to.value) << "a moved-from value takes a new one";
            if (from.value.Type() != SettingsType::String)
                EXPECT_TRUE(copied.ToString().isEmpty());
            if (from.value.Type() != SettingsType::Binary)
                EXPECT_TRUE(copied.ToBinary().isEmpty());
        }
    }
    EXPECT_TRUE(kept.KeptHex().has_value()) << "copies decoded their own bytes";
}

// A line of bytes in the writer's form keeps its digits however its name is spelt; any other form
// of the same bytes reads the same and is decoded as it is read.
TEST(SettingsTreeTest, BytesLinesReadTheSameWhateverTheirNameOrLineEnd)
{
    const QByteArray bytes("\x01\xff", 2);
    const struct
    {
        const char* what;
        QByteArray line;
        QString name;
        bool kept;
    } cases[] = {
        {"plain", "\"a\"=hex:01,ff\n", QStringLiteral("a"), true},
        {"escaped quote and backslash in the name", "\"a\\\"=hex:\\\\\"=hex:01,ff\n", QStringLiteral("a\"=hex:\\"), true},
        {"escaped character in the name", "\"\\u00e9\"=hex:01,ff\n", QStringLiteral("\u00e9"), true},
        {"name outside ASCII", "\"\xc3\xa9\"=hex:01,ff\n", QStringLiteral("\u00e9"), true},
        {"carriage return", "\"a\"=hex:01,ff\r\n", QStringLiteral("a"), false},
        {"indented", "  \"a\"=hex:01,ff\n", QStringLiteral("a"), false},
        {"blanks around", "\"a\"= hex:01, ff\n", QStringLiteral("a"), false},
        {"upper-case digits", "\"a\"=hex:01,FF\n", QStringLiteral("a"), false},
        {"last line without a line end", "\"a\"=hex:01,ff", QStringLiteral("a"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSettingsTree tree;
        QString error;
        ASSERT_TRUE(CSettingsTree::FromText("[K]\n" + c.line, tree, &error)) << error.toStdString();
        const CSettingsValue* value = tree.Find({QStringLiteral("K")})->FindValue(c.name);
        ASSERT_NE(value, nullptr) << "the name is read as written";
        EXPECT_EQ(value->KeptHex().has_value(), c.kept);
        EXPECT_EQ(value->ToBinary(), bytes);
    }
    // A name that does not end where its data starts is refused, as before.
    for (const char* line : {"[K]\n\"a\"x=hex:01\n", "[K]\n\"a=hex:01\n", "[K]\n\"a\\q\"=hex:01\n"}) {
        SCOPED_TRACE(line);
        CSettingsTree tree;
        EXPECT_FALSE(CSettingsTree::FromText(line, tree));
    }
}
