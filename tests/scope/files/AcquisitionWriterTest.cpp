/*
 * Drives AcquisitionWriter from Start through WriteSample to CloseAcquisition and looks at the XML
 * it builds. Samples are compared as one line of text, which shows both the values and the order
 * of the children. Two tests call the lower-level node methods directly for values and channel
 * numbers at the edges. The rest checks that configuration names survive a strict XML parser and
 * that a failed save reports its target.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <string>

#include "scope/files/AcquisitionWriter.h"

namespace scope {
namespace {

const AcquisitionConfig kConfig{"1.2.3.4", 7, 60, "Demo"};

// The index is the channel number, so slot 0 is filler, speed goes to P001 and advance to P002,
// and the 1 in slot 7 becomes P007.
ChannelValues values(std::int32_t speed, std::int32_t advance) {
    return {0, speed, advance, 250, 120, 0, 0, 1, 0, 0, 0, 0};
}

// The children of every "time" element: "time[name=text ...]".
std::string samples(const pugi::xml_document& document) {
    std::string out;
    for (pugi::xml_node time : document.document_element().children("time")) {
        // A missing attribute reads as empty text in pugixml, so a "time" without a value prints
        // as a bare "[".
        out += std::string(time.attribute("value").value()) + "[";
        for (pugi::xml_node child : time.children())
            out += std::string(" ") + child.name() + "=" + child.child_value();
        out += " ] ";
    }
    return out;
}

TEST(AcquisitionWriterTest, WritesChangesWithClosersThatCarryTheOldValue) {
    AcquisitionWriter writer;
    writer.Start("15012026100000", kConfig);
    writer.WriteSample(0, values(800, 10), false);
    writer.WriteSample(100, values(900, 10), true);
    // P002 goes from 10 to 12 here, so the writer goes back to the sample at 100 and adds P002=10,
    // which marks how long the old value lasted.
    writer.WriteSample(200, values(1000, 12), false);
    // Nothing changes, yet the sample is still written, as an empty "time" element.
    writer.WriteSample(300, values(1000, 12), false);
    // The closing sample repeats the last value of every channel, changed or not.
    writer.CloseAcquisition(350);

    // At 200 the sample before already holds P001, so only P002 gets a closer there, and it
    // follows the marker.
    EXPECT_EQ(samples(*writer.document()),
              "0[ P001=800 P002=10 P003=250 P004=120 P005=0 P006=0 P007=1 P008=0 P009=0 P010=0 "
              "P011=0 ] "
              "100[ P001=900 M000=100 P002=10 ] "
              "200[ P001=1000 P002=12 ] "
              "300[ ] "
              "350[ P001=1000 P002=12 P003=250 P004=120 P005=0 P006=0 P007=1 P008=0 P009=0 "
              "P010=0 P011=0 ] ");
}

TEST(AcquisitionWriterTest, AddValueNodeSkipsTheNoValueTextAndListsOnlyWhatItAdded) {
    pugi::xml_document document;
    pugi::xml_node parent = document.append_child("time");
    AcquisitionWriter::NameList names;
    // The text "-10000" stands for no value: no node is made and the name stays out of the list.
    AcquisitionWriter::AddValueNode("P002", "-10000", &names, parent);
    AcquisitionWriter::AddValueNode("P001", "-9999", &names, parent);
    // The list may be null when the caller does not need the names, and an empty text still makes
    // an element.
    AcquisitionWriter::AddValueNode("P003", "", nullptr, parent);
    EXPECT_EQ(AcquisitionText(document), "<time>\n\t<P001>-9999</P001>\n\t<P003 />\n</time>\n");
    EXPECT_EQ(names, AcquisitionWriter::NameList{"P001"});
}

TEST(AcquisitionWriterTest, ChannelsTwelveAndAboveDoNotReachOutOfTheTable) {
    AcquisitionWriter writer;
    writer.Start("15012026100000", kConfig);
    pugi::xml_node time = writer.document()->document_element().append_child("time");
    // The table of last values must cope with these numbers: 12 is written as P000 and 14 as M000,
    // while -1 writes nothing. The value of channel 12 is still remembered afterwards.
    writer.WriteChannelIfChanged(12, 5, time);
    writer.WriteChannelIfChanged(14, 7, time);
    writer.WriteChannelIfChanged(-1, 9, time);
    EXPECT_EQ(writer.lastChannelValue(12), 5);
    EXPECT_EQ(samples(*writer.document()), "[ P000=5 M000=7 ] ");
}

// What a conforming XML 1.0 reader makes of the saved text: the C010 text, or why it refused.
std::string strictlyReadConfigurationName(const std::string& text) {
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    std::string name = "(no C010)";
    // An XML error also makes atEnd true, so the loop ends on a refused text and the error is
    // looked at afterwards.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1StringView(kConfigurationName))
            name = reader.readElementText().toStdString();
    }
    return reader.hasError() ? "refused: " + reader.errorString().toStdString() : name;
}

TEST(AcquisitionWriterTest, AConfigurationNameWithControlCharactersStaysReadableXml) {
    // Each control character becomes one question mark, so the pair \r\n gives two, and tabs are
    // replaced as well. Markup characters and UTF-8 bytes must come back unchanged after escaping
    // and parsing.
    const struct {
        std::string name;
        std::string written;
    } rows[] = {
        {"Demo", "Demo"},
        {std::string("A\x01") + "B", "A?B"},
        {"\x1f\x08\x0b\x0c", "????"},
        {"tab\tline\r\n", "tab?line??"},
        {"Strada & Caf\xc3\xa9 <1>", "Strada & Caf\xc3\xa9 <1>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        AcquisitionWriter writer;
        AcquisitionConfig config = kConfig;
        config.configurationName = row.name;
        writer.Start("15012026100000", config);
        writer.CloseAcquisition(0);
        EXPECT_EQ(strictlyReadConfigurationName(AcquisitionText(*writer.document())), row.written);
    }
}

TEST(AcquisitionWriterTest, SaveFailureKeepsTheTargetAndSaysWhy) {
    QTemporaryDir folder;
    // The "missing" folder is never created, so the save cannot succeed, and no file may appear at
    // the target.
    const QString target = folder.filePath(QStringLiteral("missing/acquisition.mlx"));
    AcquisitionWriter writer;
    writer.Start("15012026100000", kConfig);
    const platform::FileWriteResult result = SaveAcquisition(*writer.document(), target);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(target));
    EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
}  // namespace scope
