#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <set>

#include "device/modules/TextNumbers.h"

// Texts are fetched by the names of device/modules/TextNumbers.h, so that the catalogue check sees
// every number the program uses.
namespace {

const QString kSourceDir = QStringLiteral(VELMOR_SOURCE_DIR);

// The places in `source` where a translator fetch receives a literal number, as "line N".
QStringList literalFetches(const QString& source) {
    static const QRegularExpression fetch(
        QStringLiteral(R"(\b(GetString|GetComposedString|GetStringCP)\s*\(\s*[-+]?\s*\d)"));
    QStringList found;
    for (auto it = fetch.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found << QStringLiteral("line %1").arg(source.left(match.capturedStart()).count(u'\n') + 1);
    }
    return found;
}

QString contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(TextNumberUse, TheScanSpotsALiteralNumberInAnyFetch) {
    const std::pair<const char*, bool> cases[] = {
        {"Translator->GetString(52, 0);", true},
        {"translator.GetString( -1 , 0)", true},
        {"x.GetComposedString(42, insert, 0)", true},
        {"GetStringCP(0x10, nullptr)", true},
        {"Translator->GetString(\n    61, 0);", true},
        {"Translator->GetString(texts::dataModules::kWarningTitle, 0);", false},
        {"GetString(number, 0)", false},
        {"GetFirstString(0)", false},
        {"Ini->GetStrings(5)", false},
    };
    for (const auto& [code, flagged] : cases)
        EXPECT_EQ(!literalFetches(QString::fromLatin1(code)).isEmpty(), flagged) << code;
}

TEST(TextNumberUse, NoFetchInTheProgramUsesALiteralNumber) {
    QStringList offenders;
    for (const char* folder : {"app", "device", "controls", "scope"}) {
        QDirIterator it(kSourceDir + u'/' + QLatin1StringView(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            for (const QString& where : literalFetches(contentOf(path)))
                offenders << path.mid(kSourceDir.size() + 1) + u' ' + where;
        }
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}

TEST(TextNumberUse, EveryNamedNumberIsInTheList) {
    const QString header = contentOf(kSourceDir + QStringLiteral("/device/modules/TextNumbers.h"));
    static const QRegularExpression constant(QStringLiteral(R"(constexpr qint32 (k\w+) = (\d+);)"));
    const std::set<qint32> listed(texts::kAll.begin(), texts::kAll.end());
    int named = 0;
    for (auto it = constant.globalMatch(header); it.hasNext(); ++named) {
        const QRegularExpressionMatch match = it.next();
        EXPECT_TRUE(listed.count(match.captured(2).toInt())) << match.captured(1).toStdString();
    }
    EXPECT_EQ(named, int(texts::kAll.size())) << "each name appears once in the list";
}

}  // namespace
