#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "device/values/conversion/ConversionEvents.h"
#include "platform/system/DataClient.h"

class ProtocolInstance;
class TBaseTransformation;
class TCustomIniFile;
class TZulConnection;
class TZulNumber;

enum TransformationType { ttNone, ttFormula, ttTabled, ttNonLinearTabled, ttCustom };

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TErrorEvent = std::function<void(QObject* Sender, int ErrorCode, bool Writing)>;
// Abort arrives false; the handler may also change newValue.
using TBeforeSetDataInEcuEvent = std::function<void(
    QObject* Sender, double& newValue, double prevValue, int RowIndex, int ColIndex, bool& Abort)>;

// The base of every device value: one parameter of the connected module, with its command word,
// raw width, mask and sign, the conversion between raw and user values, and the clients that
// are told when it changes. It is itself a client, so that a value whose coefficients come from
// another value passes that value's notices on to its own clients.
//
// A value is configured through setters that act at once and counts as being loaded until
// loaded() runs; set DataLength before DataMask and defaults last, because a width or mask
// change clears the cached value and the default.
class TZulSerialData : public QObject, public platform::DataClient {
    Q_OBJECT

public:
    // Kinds of device values (FDataKind), tested by controls and data modules.
    static constexpr int dkNumber = 0;
    static constexpr int dkVector = 1;
    static constexpr int dkMatrix = 2;
    static constexpr int dkPacket = 3;

    // Conversion results that are not values: no table or no matching entry, and a zero
    // denominator (or an intermediate that has no 32-bit raw value).
    static constexpr int kNoTableMatch = -10000001;
    static constexpr int kNoConversion = -10000002;
    static bool IsConversionError(int raw) { return raw == kNoTableMatch || raw == kNoConversion; }

    explicit TZulSerialData(QObject* owner = nullptr, int serialCode = 0);
    ~TZulSerialData() override;

    // Ends loading: from now on the limits must stay ordered; the cache takes the default.
    virtual void loaded();
    bool isLoading() const { return FLoading; }

    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    int DataKind() const { return FDataKind; }

    // --- Raw shape and command word
    int DataLength() const { return FDataLength; }
    void SetDataLength(int value);
    int DataMask() const { return FDataMask; }
    void SetDataMask(int value);
    int SerialCode() const { return FSerialCode; }
    virtual void SetSerialCode(int value);
    bool Signed() const { return FSigned; }
    void SetSigned(bool value) { FSigned = value; }
    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    int ColIndex() const { return FColIndex; }
    int RowIndex() const { return FRowIndex; }

    // Rebuilds the command word and the page for a transfer; `paged` when the protocol library
    // takes the page as a separate argument.
    void BuildCommandWord(bool paged);
    std::uint32_t CommandWord() const { return FCommandWord; }
    int Page() const { return FPage; }
    bool IsPaged() const { return FPaged; }

    // --- Conversion
    TransformationType Transformation() const { return FTransformation; }
    void SetTransformation(TransformationType value) { FTransformation = value; }
    // The four conversion coefficients: user = (A·raw + B) / (C·raw + D).
    double CoeffA() const { return FCoeffs[kA]; }
    double CoeffB() const { return FCoeffs[kB]; }
    double CoeffC() const { return FCoeffs[kC]; }
    double CoeffD() const { return FCoeffs[kD]; }
    void SetCoeffA(double value) { FCoeffs[kA] = value; }
    void SetCoeffB(double value) { FCoeffs[kB] = value; }
    void SetCoeffC(double value) { FCoeffs[kC] = value; }
    void SetCoeffD(double value) { FCoeffs[kD] = value; }
    void setCoeffs(double a, double b, double c, double d);
    // Device-side and user-side columns of equal length; empty columns remove the table.
    // Columns of different length are refused (false) and change nothing.
    bool setConversionTable(std::vector<double> ecu, std::vector<double> user);
    bool HasTable() const { return !FTableEcu.empty(); }
    double Precision() const { return FPrecision; }
    void SetPrecision(double value);
    double ValueMin() const { return FValueMin; }
    double ValueMax() const { return FValueMax; }
    void SetValueMin(double value);
    void SetValueMax(double value);
    bool DisableLimits() const { return FDisableLimits; }
    void SetDisableLimits(bool value) { FDisableLimits = value; }
    QString MeasureUnit() const { return FMeasureUnit; }
    void SetMeasureUnit(const QString& value) { FMeasureUnit = value; }

    // A number whose user value replaces a coefficient. Ignored: anything but a number, the
    // value itself, and a number that already depends on this value, which would make
    // notices and conversions go round for ever.
    TZulNumber* ExtCoeffA() const;
    TZulNumber* ExtCoeffB() const;
    TZulNumber* ExtCoeffC() const;
    TZulNumber* ExtCoeffD() const;
    void SetExtCoeffA(TZulSerialData* value) { setExtCoeff(kA, value); }
    void SetExtCoeffB(TZulSerialData* value) { setExtCoeff(kB, value); }
    void SetExtCoeffC(TZulSerialData* value) { setExtCoeff(kC, value); }
    void SetExtCoeffD(TZulSerialData* value) { setExtCoeff(kD, value); }
    // The transformation an external coefficient passes through; a new one makes the value
    // read itself again.
    TBaseTransformation* TransformationA() const;
    TBaseTransformation* TransformationB() const;
    TBaseTransformation* TransformationC() const;
    TBaseTransformation* TransformationD() const;
    void SetTransformationA(TBaseTransformation* value) { setTransformation(kA, value); }
    void SetTransformationB(TBaseTransformation* value) { setTransformation(kB, value); }
    void SetTransformationC(TBaseTransformation* value) { setTransformation(kC, value); }
    void SetTransformationD(TBaseTransformation* value) { setTransformation(kD, value); }

    // User value of a raw value; the index form calls the index events of ttCustom.
    double ConvertToUser(int raw);
    double ConvertToUserIndex(int raw, int index);
    // Raw value of a user value. With a partial mask the value is re-read from the module into
    // `currentRaw` (pass the cache slot itself) and the other bits are kept from it.
    int ConvertToEcu(double user, int& currentRaw);
    int ConvertToEcuIndex(double user, int index, int& currentRaw);
    void GetCoefficients(double& A, double& B, double& C, double& D);

    // --- Transfers
    // Not owned; a destroyed connection reads as none.
    TZulConnection* Connection() const;
    void SetConnection(TZulConnection* value);

    // --- Access and files
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool StoreUserValue() const { return FStoreUserValue; }
    void SetStoreUserValue(bool value) { FStoreUserValue = value; }
    bool OldReadFileMode() const { return FOldReadFileMode; }
    void SetOldReadFileMode(bool value) { FOldReadFileMode = value; }
    QString FileSection() const { return FFileSection; }
    void SetFileSection(const QString& value) { FFileSection = value; }
    QString FileKeyName() const { return FFileKeyName; }
    void SetFileKeyName(const QString& value) { FFileKeyName = value; }
    int DataGroup() const { return FDataGroup; }
    void SetDataGroup(int value) { FDataGroup = value; }

    // --- State
    bool Valid() const { return FValid; }
    bool Defined() const { return FDefined; }

    // --- Clients and notices
    void AddClient(platform::DataClient* client);
    void RemoveClient(platform::DataClient* client);
    bool HasClient(const platform::DataClient* client) const;
    void NotifyClients(int Msg, quintptr WParam, qint64 LParam);
    // The value as a message's WParam.
    quintptr AsWParam() const { return reinterpret_cast<quintptr>(this); }
    bool Notifying() const { return FNotify; }

    // Silences the value's notices, forwarding included, for its lifetime.
    class SilentScope {
    public:
        explicit SilentScope(TZulSerialData& value);
        ~SilentScope();
        SilentScope(const SilentScope&) = delete;
        SilentScope& operator=(const SilentScope&) = delete;

    private:
        TZulSerialData& value_;
        bool previous_;
    };

    // --- Operations every kind supplies
    virtual bool Reload() = 0;
    virtual bool ForceReload();
    // Marks the cache as stale without a transfer: the next read goes to the module, and a
    // failed one still gives back what the cache held.
    void Invalidate() { FValid = false; }
    virtual bool Download() = 0;
    virtual void UpdateData(std::span<const std::uint8_t> buffer) = 0;
    virtual bool ResetDefault(bool Write) = 0;
    virtual void BackupData() = 0;
    virtual void DiscardBackup() = 0;
    virtual void RestoreBackup() = 0;
    // Reloads from the module; when the read fails, the values held before it come back.
    bool ReloadOrRestore();

    // Whether the value has its place in files: it takes part with both FileSection and
    // FileKeyName, stays out with neither (file operations answer true) and cannot be placed
    // with only one (they answer false).
    enum class FilePlace { None, Incomplete, Complete };
    FilePlace FileNames() const;

    // Configuration-file form: one key per value (per element) under FileSection.
    virtual bool WriteToFile(TCustomIniFile& ini) = 0;
    virtual bool ReadFromFile(TCustomIniFile& ini) = 0;
    // The same under another section, which the value keeps only for the call.
    bool WriteToFileSection(TCustomIniFile& ini, const QString& section);
    bool ReadFromFileSection(TCustomIniFile& ini, const QString& section);
    // One-line hex form: a single key FileKeyName holding the kind, command word, mask,
    // dimensions and raw values as hexadecimal tokens.
    virtual bool WriteToHCFFile(TCustomIniFile& ini) = 0;
    virtual bool ReadFromHCFFile(TCustomIniFile& ini) = 0;
    // Token `index` (the kind token is 0) of the value's stored line.
    virtual bool GetElementFromHCFString(TCustomIniFile& ini, int index, int& value) = 0;

    // --- Events
    TNotifyEvent OnSetData;
    TNotifyEvent OnGetData;
    TBeforeSetDataInEcuEvent BeforeSetData;
    TNotifyEvent BeforeGetData;
    TErrorEvent OnError;
    TConversionToEcuEvent OnConvertToEcu;
    TConversionToEcuEventIndex OnConvertToEcuIndex;
    TConversionToUserEvent OnConvertToUser;
    TConversionToUserEventIndex OnConvertToUserIndex;

    void dataMessage(int message, quintptr wParam, qint64 lParam) override;

protected:
    // The result of a user-to-raw conversion and whether it may be written.
    struct EcuConversion {
        int raw = 0;
        // The partial-mask re-read failed; `raw` then holds only the value's own bits.
        bool mergeFailed = false;

        bool writable() const { return !mergeFailed && !IsConversionError(raw); }
    };
    EcuConversion ConvertToEcuChecked(double user, int& currentRaw);
    EcuConversion ConvertToEcuIndexChecked(double user, int index, int& currentRaw);

    // (Re)creates the cached raw value(s) and defaults, zero-filled.
    virtual void AllocateMemory() = 0;
    // The element count of the command word (bits 12 to 19); nothing leaves the field as it was.
    virtual std::optional<int> CommandWordElementCount() const { return std::nullopt; }

    virtual void DoError(bool Writing);
    virtual void DoGetData();
    virtual void DoSetData();
    virtual void DoBeforeGetData();
    // False when the handler aborts.
    virtual bool DoBeforeSetData(double& newValue, double prevValue, int row, int col);
    virtual void DoComError(int Status);
    // After a read transfer whose outcome is in FValid: the events and notices that tell it,
    // fired once the lock is released. A status flagging an undefined code leaves the value
    // valid but not defined. Answers FValid.
    bool announceRead(std::int32_t status);
    virtual int DoConvertToEcu(double UserValue);
    virtual int DoConvertToEcuIndex(double UserValue, int Index, int CurrentRaw);
    virtual double DoConvertToUser(int EcuValue);
    virtual double DoConvertToUserIndex(int EcuValue, int Index);

    // Loads the connection's library and builds the command word for the protocol it speaks;
    // the instance to transfer with, or null without a connection or library.
    ProtocolInstance* BeginTransfer();

    // A write that must not reach the module: nothing is sent, OnError reports it and the
    // clients show the kept value again. Always false.
    bool RefuseWrite();

    // 256^DataLength - 1: the mask of a value that owns its whole raw width.
    int FullMask() const;

    // --- Steps shared by the values made of several elements (vectors and matrices), whose
    // cache is one contiguous span of raw values. `indexed` picks the index conversions, which
    // give ttCustom handlers the element's index; otherwise the plain ones apply.
    using ElementTransfer = std::function<bool(ProtocolInstance& protocol)>;
    using ElementWrite = std::function<bool(std::span<const std::int32_t> raw)>;
    // Writes the file key of element `index` over `key`.
    using KeyOfElement = std::function<void(int index, QString& key)>;

    double ElementToUser(int raw, int index, bool indexed);
    EcuConversion ElementToEcu(double user, int index, int& currentRaw, bool indexed);
    // Each user value converted against its cached raw value into `raw`; false when one of
    // them may not be written.
    bool ElementsToEcu(std::span<const double> user, std::span<std::int32_t> cache, bool indexed,
                       std::vector<std::int32_t>& raw);
    // The user values converted as above go to `write`; when one of them may not be written,
    // nothing is sent and the write is refused.
    bool WriteUserElements(std::span<const double> user, std::span<std::int32_t> cache,
                           bool indexed, const ElementWrite& write);
    // The cache takes the converted defaults; with Write they then go to `write`, unless one of
    // them may not be written. The clients hear of what took.
    bool ResetElementDefaults(bool Write, std::span<const double> defaults,
                              std::span<std::int32_t> cache, bool indexed,
                              const ElementWrite& write);
    // The read of all elements: none without a connection, an error without a library, the
    // cache made current while the link is closed, else `transfer` and the status query under
    // the lock; then the notices.
    bool ReloadElements(const ElementTransfer& transfer);
    // The write of all elements: without a connection or library they are only cached (and
    // reported), else `transfer` runs under the lock and the cache takes them when it succeeds.
    bool WriteElementsInEcu(std::span<const std::int32_t> raw, std::span<std::int32_t> cache,
                            const ElementTransfer& transfer);
    // Raw values to `write`; with a partial mask only their own bits, over a fresh silent read
    // into `cache`.
    bool WriteOwnElementBits(std::span<const std::int32_t> raw, std::span<const std::int32_t> cache,
                             const ElementWrite& write);
    // A raw value whose formula or table gives no user value (a period of 0, a count that the
    // formula divides by being 0) has no text a file could give back: read as a user value, the
    // conversion's failure code would become some other raw value, or be refused. Such a value
    // is saved as an empty text, which a load takes as "the module keeps its own value", as it
    // does for a file value that has no raw form. Files saved before hold the failure code
    // itself (-1e+07), which has no raw form and is kept alike.
    static QString userValueFileText(double user);
    static bool holdsNoUserValue(QStringView fileText) { return fileText.trimmed().isEmpty(); }
    // Configuration-file forms, one key per element.
    bool WriteElementsToFile(TCustomIniFile& ini, std::span<const std::int32_t> cache,
                             const KeyOfElement& key, bool indexed);
    bool ReadElementsFromFile(TCustomIniFile& ini, std::span<std::int32_t> cache,
                              const KeyOfElement& key, bool indexed, const ElementWrite& write);
    // Values a file brought go to `write`; when they do not reach the module the clients show
    // the kept values again.
    bool WriteFileElements(std::span<const std::int32_t> raw, const ElementWrite& write);
    // The value's HCF line, removed from the ini; none when it has none.
    std::optional<QString> TakeHcfLine(TCustomIniFile& ini);
    // Token `index` of the value's HCF line, which stays in the ini.
    bool HcfToken(TCustomIniFile& ini, int index, int& value);

    bool FMultiElement = false;
    bool FIsVector = false;
    bool FIsMatrix = false;
    bool FIsPacket = false;
    int FColCount = 1;
    int FRowCount = 1;
    int FColIndex = -1;
    int FRowIndex = -1;
    int FDataKind = dkNumber;
    bool FValid = false;
    bool FDefined = true;

private:
    // Where each coefficient, its source and its transformation sit in their arrays.
    static constexpr std::size_t kA = 0;
    static constexpr std::size_t kB = 1;
    static constexpr std::size_t kC = 2;
    static constexpr std::size_t kD = 3;

    void setExtCoeff(std::size_t coefficient, TZulSerialData* value);
    void setTransformation(std::size_t coefficient, TBaseTransformation* value);
    EcuConversion convertUserToRaw(double user, std::optional<int> elementIndex, int& currentRaw);
    double convertRawToUser(int raw, std::optional<int> elementIndex);
    // Whether a converted raw value can be sent and shown back as a user value.
    bool showsAgain(int raw, std::optional<int> elementIndex);
    int signedRaw(int raw) const;
    // Whether `source` is among this value's coefficient sources, directly or through them.
    bool dependsOn(const TZulSerialData* source) const;

    bool FLoading = true;
    int FTag = 0;
    int FDataMask = 0xFF;
    int FDataLength = 1;
    int FSerialCode = 0;
    int FEcuCode = 0;
    bool FExtendedCode = false;
    bool FSigned = false;
    std::uint32_t FCommandWord = 0;
    int FPage = 0;
    bool FPaged = false;
    TransformationType FTransformation = ttNone;
    QString FMeasureUnit;
    std::array<double, 4> FCoeffs{1, 0, 0, 1};
    double FPrecision = 0;
    double FValueMin = 0;
    double FValueMax = 0;
    std::vector<double> FTableEcu;
    std::vector<double> FTableUser;
    bool FReadOnly = false;
    bool FStoreUserValue = true;
    bool FDisableLimits = false;
    QString FFileSection;
    QString FFileKeyName;
    platform::DataClientList FClients;
    int FDataGroup = 0;
    bool FNotify = true;
    bool FOldReadFileMode = false;
    std::array<QPointer<TBaseTransformation>, 4> FTransformations;
    std::array<QPointer<TZulNumber>, 4> FExtCoeffs;
    QPointer<TZulConnection> FConnection;
};

bool IsSerialData(const QObject* component);

// base^exponent in integers; 0 for a negative exponent.
int IntPower(int base, int exponent);
