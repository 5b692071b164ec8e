#pragma once

#include <cstdint>

// The names and numbers of the acquisition file (".mlx"), shared by the recorder, the writer,
// the reader and everything that later shows or exports an acquisition.
namespace scope {

// Channels 1 to 11 carry live values; channel 0 exists only in the name table.
inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 11;
// The highest index that the per-channel "last value" table accepts; 12 is never written.
inline constexpr int kLastTrackedIndex = 12;
// The marker is written through the channel path with this code and always with this value.
inline constexpr int kMarkerCode = 13;
inline constexpr std::int32_t kMarkerValue = 100;
// "Nothing written yet" in the last-value table; a text equal to it is never written.
inline constexpr std::int32_t kNoValue = -10000;
inline constexpr char kNoValueText[] = "-10000";
// A recording ends when this many milliseconds have passed since its start.
inline constexpr std::int64_t kRecordingLimitMs = 7'200'000;

inline constexpr char kRootName[] = "acquisitionData";
inline constexpr char kDateTimeAttribute[] = "dateTime";
inline constexpr char kConfigName[] = "Config";
inline constexpr char kTimeName[] = "time";
inline constexpr char kTimeValueAttribute[] = "value";
inline constexpr char kSeriesName[] = "Series";
inline constexpr char kMarkerName[] = "M000";
// Older files name channel 11 this way in "Series" and in samples.
inline constexpr char kChannel11Alias[] = "PM011";

// The children of "Config".
inline constexpr char kDeviceTypeName[] = "C001";
inline constexpr char kProgramVersionName[] = "C007";
inline constexpr char kFirmwareVersionName[] = "C008";
inline constexpr char kVehicleTypeName[] = "C009";  // read, never written
inline constexpr char kConfigurationName[] = "C010";

// "P000" to "P011" for 0..11; any other index gives "P000".
const char* ChannelName(int index);

}  // namespace scope
