#pragma once

#include "scope/recording/RecordedModule.h"

class TSerialDataModule;

namespace scope {

// The serial data module as the acquisition recorder sees it: its packet data's live values,
// its link and its identity.
class SerialModuleRecording final : public RecordedModule {
public:
    // `module` must outlive this object.
    explicit SerialModuleRecording(TSerialDataModule& module) : module_(module) {}

    LiveValues ReadLiveValues() override;
    bool IsLinkOpen() override;
    Identity ModuleIdentity() override;

private:
    TSerialDataModule& module_;
};

}  // namespace scope
