#pragma once

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/main/FormMain.h"
#include "platform/system/WindowMessages.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "tests/app/FormMainUnderTest.h"

// The main window with the numbered texts, on a simulated module of its own.
class WindowOnModule {
public:
    // The numbered texts unless `languages` are given.
    explicit WindowOnModule(std::optional<protozul::Profile> profile = std::nullopt,
                            std::optional<platform::LanguageFile> languages = std::nullopt) {
        FormMainUnderTest::Options options;
        options.languages = languages ? std::move(languages) : numberedCatalogue();
        options.profile = std::move(profile);
        under.create(options);
    }

    app::TFormMain& window() { return *under.window; }
    TSerialDataModule& serial() { return *under.serial; }
    protozul::SimulatedModule& module() { return *under.protocol->module(); }
    protozul::CallLog& log() { return under.protocol->log(); }

    // Posts a device event and lets it arrive.
    void post(int code, qint64 value) {
        platform::postWindowMessage(under.window.get(), platform::WM_DEVICE_EVENT, value, code);
        deliver();
    }
    void postProgress(qint64 step, qint64 mode) {
        platform::postWindowMessage(under.window.get(), platform::WM_DEVICE_PROGRESS, step, mode);
        deliver();
    }
    static void deliver() { QCoreApplication::processEvents(); }

    FormMainUnderTest under;
};

// A module of the dictionary's shape that answers only at the given speeds.
inline protozul::Profile moduleProfile(std::uint8_t type, std::uint8_t subType,
                                       std::set<int> bauds = {4},
                                       std::optional<std::uint8_t> bootLoader = std::nullopt) {
    protozul::Identity identity;
    identity.customer = 0;
    identity.type = type;
    identity.subType = subType;
    identity.firmware = 7;
    identity.bootLoader = bootLoader;
    protozul::Profile profile = protozul::dictionaryProfile(identity);
    profile.bauds = std::move(bauds);
    return profile;
}

// The writes the module saw, of every kind: a value, an element, a row, a block or an address.
inline std::size_t writesIn(const protozul::CallLog& log) {
    using protozul::Operation;
    std::size_t count = 0;
    for (const Operation operation :
         {Operation::WriteBlock, Operation::WriteSingle, Operation::WriteElement,
          Operation::WriteMatrixElement, Operation::WriteRow, Operation::WriteByAddress})
        count += log.of(operation).size();
    return count;
}

// The serial speed indexes the window tried, in order.
inline std::vector<int> baudsTried(protozul::CallLog& log) {
    std::vector<int> bauds;
    for (const protozul::Call& call : log.of(protozul::Operation::SetBaudRate))
        bauds.push_back(call.values.at(0));
    return bauds;
}
