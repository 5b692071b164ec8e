/*
 * Turns the bytes or the file of an acquisition into a result holding a model or an error. Both
 * entry points try the sliced parse first, which gives nothing on any doubt or fault, then parse
 * the whole text, which puts the fault into words. Either way an AcquisitionWalk takes the
 * document element's children in order and fills the model. Running out of memory is caught only
 * at the entry points.
 */
#include "scope/files/AcquisitionReader.h"

#include <new>
#include <pugixml.hpp>

#include "platform/files/BoundedFile.h"
#include "scope/files/AcquisitionSlices.h"
#include "scope/files/AcquisitionWalk.h"

namespace scope {

namespace {

// Feeds the open stream to the slice reader; it holds only a reference, so the stream must outlive
// it.
class FileText : public AcquisitionText {
public:
    explicit FileText(platform::BoundedFileStream& file) : file_(file) {}

    std::size_t read(char* into, std::size_t most) override {
        return std::size_t(file_.read(into, qint64(most)));
    }

private:
    platform::BoundedFileStream& file_;
};

AcquisitionReadResult read(std::span<const char> bytes) {
    if (std::optional<AcquisitionReadResult> sliced =
            ReadAcquisitionInSlices(bytes, kAcquisitionSliceBytes)) {
        return std::move(*sliced);
    }
    return ReadWholeAcquisition(bytes);
}

}  // namespace

AcquisitionReadResult ReadWholeAcquisition(std::span<const char> bytes) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(
        bytes.data(), bytes.size(), AcquisitionParseOptions(), pugi::encoding_auto);
    if (!parsed) {
        return AcquisitionFailure(AcquisitionReadError::NotWellFormed,
                                  std::string("not well-formed XML: ") + parsed.description() +
                                      " at offset " + std::to_string(parsed.offset));
    }
    AcquisitionReadResult result;
    // The walk fills result.model by reference and reserves from the text's size: 1400 bytes give
    // room for 100 entries, the shortest taking 14.
    AcquisitionWalk walk(result.model, bytes.size());
    for (pugi::xml_node child = document.document_element().first_child(); child;
         child = child.next_sibling()) {
        if (auto fault = walk.visit(child))
            return std::move(*fault);
    }
    // A missing Series or a bad name in it surfaces only here, so a bad time or channel value is
    // reported ahead of it.
    if (auto fault = walk.finish())
        return std::move(*fault);
    return result;
}

unsigned int AcquisitionParseOptions() {
    // Element texts are kept inside their element instead of in a child node of their own:
    // half the nodes to build and to walk.
    return pugi::parse_default | pugi::parse_embed_pcdata;
}

AcquisitionReadResult ReadAcquisition(std::span<const char> bytes) noexcept {
    // The function is noexcept, so a bad_alloc leaving it would end the program.
    try {
        return read(bytes);
    } catch (const std::bad_alloc&) {
        return AcquisitionFailure(AcquisitionReadError::Unreadable, "not enough memory to read it");
    }
}

AcquisitionReadResult ReadAcquisitionFile(const QString& path) noexcept {
    try {
        {
            // The inner block destroys the stream and any rejected model before the whole read
            // needs memory of its own.
            platform::BoundedFileStream file(path, kMaxAcquisitionFileSize);
            FileText text(file);
            std::optional<AcquisitionReadResult> sliced =
                ReadAcquisitionInSlices(text, std::size_t(file.size()), kAcquisitionSliceBytes);
            // A file that stopped short of its end may still look whole.
            if (sliced && file.error().isEmpty())
                return std::move(*sliced);
        }
        // Read whole, it also tells why it cannot be read at all.
        const platform::BoundedFileRead file =
            platform::readBoundedFile(path, kMaxAcquisitionFileSize);
        if (!file.bytes) {
            return AcquisitionFailure(AcquisitionReadError::Unreadable,
                                      "cannot read " + file.error.toStdString());
        }
        return ReadWholeAcquisition(
            std::span(file.bytes->constData(), std::size_t(file.bytes->size())));
    } catch (const std::bad_alloc&) {
        return AcquisitionFailure(AcquisitionReadError::Unreadable, "not enough memory to read it");
    }
}

}  // namespace scope
