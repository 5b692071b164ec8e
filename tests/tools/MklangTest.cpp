/*
 * Runs the language compiler as a separate process and judges it by its exit code, its error
 * output and the file it leaves. A test hands JSON to compile(), which stores it in a temporary
 * folder, adds the languages and the output path, and passes the arguments on to run(). The
 * outcome comes back as a ToolRun. Good catalogues are checked down to the exact bytes of the
 * library and up to the longest texts accepted; failing runs must report an error and leave the
 * output path as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "tests/support/TempDataFolder.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

class Mklang : public ::testing::Test {
protected:
    QString catalogue(const QByteArray& json) const {
        data_.writeFile(QStringLiteral("texts.json"), json);
        return data_.filePath(QStringLiteral("texts.json"));
    }
    QString output() const { return data_.filePath(QStringLiteral("out/Languages.lng")); }

    ToolRun run(const QStringList& arguments) const {
        // The output path lies inside this folder, so it has to exist before the tool starts.
        // mkpath also succeeds when the folder is already there, which lets one test run the tool
        // many times.
        QDir().mkpath(data_.filePath(QStringLiteral("out")));
        QProcess process;
        process.start(QStringLiteral(VELMOR_MKLANG), arguments);
        process.waitForFinished(60000);
        // An exit code has no meaning after a crash, so a crash becomes -1 and still counts as a
        // failure where a test expects a non-zero code.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardError())};
    }
    ToolRun compile(const QByteArray& json) const {
        // The order of this list sets the order of the blocks in the library: Italian comes first,
        // English second.
        return run(
            {QStringLiteral("--languages"), QStringLiteral("ita,eng"), catalogue(json), output()});
    }

    static QByteArray contentOf(const QString& path) {
        // A file that cannot be opened reads as empty, so a missing library cannot equal the
        // non-empty contents the tests expect.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing_support::TempDataFolder data_;
};

TEST_F(Mklang, CompilesACatalogueIntoTheLanguageLibrary) {
    // The raw string passes its backslashes on to the JSON parser. There "one\\ntwo" is a
    // backslash followed by n, while "uno\ndue" is a real line feed; both must end up as the same
    // \n escape in the library.
    const ToolRun result = compile(R"({"LBL": [
        {"0": "language name", "ita": "&Italiano", "eng": "&English"},
        {"1": ""},
        {"2": "two lines", "eng": "one\\ntwo", "deu": "nicht gebaut", "ita": "uno\ndue"},
        {"3": "unused, no languages"},
        {"4": "a \"quoted\" tab\t", "ita": "Città", "eng": "back\\slash"}
    ]})");
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // A line's number is the language's position times 412 plus the text's number, so English text
    // 2 is 412 + 2 = 414. Elements 1 and 3 carry no language and get no line, and the German text
    // is dropped because that language was not asked for.
    EXPECT_EQ(contentOf(output()), QByteArray("VELMOR-LANGUAGES 1\n"
                                              "MaxLanguages 2\n"
                                              "MaxStrings 412\n"
                                              "0\t&Italiano\n"
                                              "2\tuno\\ndue\n"
                                              "4\tCitt\xC3\xA0\n"
                                              "412\t&English\n"
                                              "414\tone\\ntwo\n"
                                              "416\tback\\\\slash\n"));
    // Nothing but the library may remain in the folder, so a temporary file left beside it fails
    // the test.
    EXPECT_EQ(QDir(data_.filePath(QStringLiteral("out"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Languages.lng")});
}

TEST_F(Mklang, TextsUpToTheFetchLimitsAreAccepted) {
    // Both lengths are one below those refused in the test of bad catalogues: 255 for the name in
    // element 0, 2,000 for other texts.
    const QByteArray name(254, 'n');
    const QByteArray text(1999, 't');
    // Two backslash-n pairs become two line feeds, so this text is 1,999 units once compiled.
    const QByteArray withBreaks = QByteArray(1997, 'b') + R"(\\n\\n)";
    const ToolRun result = compile(R"({"LBL": [{"0": "", "ita": ")" + name + R"(", "eng": "x"},)" +
                                   R"({"1": "", "ita": ")" + text + R"(", "eng": "y"},)" +
                                   R"({"2": "", "ita": ")" + withBreaks + R"(", "eng": "z"}]})");
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
}

TEST_F(Mklang, ABadCatalogueFailsNamingTheElementAndWritesNothing) {
    struct Case {
        const char* name;
        QByteArray json;
        // Text that must occur in the error output. Elements are counted from 0.
        const char* named;
    };
    // A valid element 0, so that the fault sits in element 1 and the message has to give that
    // index. The key "2" at index 1 is such a fault, because an element's number must equal its
    // position.
    const QByteArray good0 = R"({"0": "name", "ita": "&Italiano", "eng": "&English"})";
    const Case cases[] = {
        {"not JSON", R"({"LBL": [)", "JSON"},
        {"invalid UTF-8", "{\"LBL\": [{\"0\": \"\", \"ita\": \"\xC3\x28\", \"eng\": \"x\"}]}",
         "JSON"},
        {"no LBL", R"({"TXT": []})", "\"LBL\""},
        {"LBL not an array", R"({"LBL": {}})", "\"LBL\""},
        {"not an object at the top", R"([])", "\"LBL\""},
        {"element not an object", R"({"LBL": [)" + good0 + R"(, "text"]})", "element 1"},
        {"placeholder missing", R"({"LBL": [)" + good0 + R"(, {"2": "", "ita": "a", "eng": "b"}]})",
         "element 1"},
        {"empty element", R"({"LBL": [)" + good0 + R"(, {}]})", "element 1"},
        {"duplicate member",
         R"({"LBL": [)" + good0 + R"(, {"1": "", "ita": "a", "eng": "b", "ita": "c"}]})",
         "element 1"},
        {"one language missing", R"({"LBL": [)" + good0 + R"(, {"1": "note", "ita": "a"}]})",
         "element 1"},
        {"an empty language",
         R"({"LBL": [)" + good0 + R"(, {"1": "note", "ita": "a", "eng": ""}]})", "element 1"},
        {"a text that is not a string",
         R"({"LBL": [)" + good0 + R"(, {"1": "note", "ita": "a", "eng": 5}]})", "element 1"},
        {"text too long",
         R"({"LBL": [)" + good0 + R"(, {"1": "", "ita": ")" + QByteArray(2000, 'a') +
             R"(", "eng": "b"}]})",
         "element 1"},
        {"name too long",
         R"({"LBL": [{"0": "", "ita": ")" + QByteArray(255, 'a') + R"(", "eng": "b"}]})",
         "element 0"},
    };
    for (const Case& c : cases) {
        // Removed before each run so that the check for a missing file speaks of this case alone.
        QFile::remove(output());
        const ToolRun result = compile(c.json);
        EXPECT_NE(result.exitCode, 0) << c.name;
        EXPECT_TRUE(result.errors.contains(QLatin1StringView(c.named)))
            << c.name << ": " << result.errors.toStdString();
        EXPECT_FALSE(QFile::exists(output())) << c.name;
    }
}

TEST_F(Mklang, AFailedRunLeavesThePreviousLibrary) {
    data_.writeFile(QStringLiteral("out/Languages.lng"), "previous");
    // The only element has number 1 at position 0, so the compilation fails while an older library
    // is in place.
    EXPECT_NE(compile(R"({"LBL": [{"1": ""}]})").exitCode, 0);
    EXPECT_EQ(contentOf(output()), QByteArray("previous"));
}

TEST_F(Mklang, WrongArgumentsShowTheUsage) {
    // The input file really exists, so a missing catalogue cannot be what makes these runs fail.
    const QString json = catalogue(R"({"LBL": []})");
    // In turn: no arguments, no output path, an unknown option, a language given twice, and an
    // empty language after the last comma.
    for (const QStringList& arguments :
         {QStringList{}, QStringList{QStringLiteral("--languages"), QStringLiteral("ita"), json},
          QStringList{QStringLiteral("--lang"), QStringLiteral("ita"), json, output()},
          QStringList{QStringLiteral("--languages"), QStringLiteral("ita,ita"), json, output()},
          QStringList{QStringLiteral("--languages"), QStringLiteral("ita,"), json, output()}}) {
        const ToolRun result = run(arguments);
        EXPECT_NE(result.exitCode, 0) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(result.errors.isEmpty());
        EXPECT_FALSE(QFile::exists(output()));
    }
}

}  // namespace
