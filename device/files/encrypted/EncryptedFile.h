#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <array>
#include <cstdint>

#include "device/files/encrypted/DataBlock.h"

// The container of every data file that users are not meant to read: configurations, firmware
// images, catalogues and trace settings. Layout, compatible with files of earlier versions:
//
//   offset 0    22 bytes   kEncryptedFileMagic, ASCII, no terminator
//   offset 22   16 bytes   selection masks M[0..15]
//   offset 38  128 bytes   key material K[0..127]
//   offset 166  n bytes    the data, RC4-encrypted; n runs to the end of the file
//
// The RC4 key is the MD5 digest of the key-material bytes that the masks select: for each mask
// M[j] in turn, bit i (least significant first) selects K[8j + i].

inline constexpr char kEncryptedFileMagic[] = "ENCRYPTED_FILE_V_01.01";
inline constexpr qsizetype kEncryptedFileMagicSize = sizeof(kEncryptedFileMagic) - 1;
inline constexpr qsizetype kEncryptedFileHeaderSize = 144;
inline constexpr qsizetype kEncryptedFileDataOffset =
    kEncryptedFileMagicSize + kEncryptedFileHeaderSize;

// The most a file of each kind may hold; a larger one is refused before it is read. A saved
// configuration is about 30 KB and a firmware image (S-record text) a few hundred KB.
inline constexpr qint64 kMaxConfigurationFileSize = qint64(4) << 20;
inline constexpr qint64 kMaxFirmwareFileSize = qint64(16) << 20;

// Bytes 22 to 165 of a file: the masks, then the key material.
using EncryptionHeader = std::array<std::uint8_t, kEncryptedFileHeaderSize>;

// Where every encryption takes its header. Each file needs fresh bytes: two files sharing a
// header share their keystream, and XOR-ing them would reveal the XOR of their texts. The
// fallback draws from the system's random generator; tests install a fixed header to write
// byte-exact files.
class EncryptionHeaderSource {
public:
    virtual ~EncryptionHeaderSource() = default;
    virtual EncryptionHeader next() = 0;

    static EncryptionHeaderSource& headless();
};

// Results of the stream routines; the numbers are those that callers of earlier versions know.
// The numbers in between reported failures of an operating-system crypto service that this
// implementation does not use.
enum CryptStreamResult : int {
    kCryptOk = 0,
    kCryptMissingStream = 1,
    kCryptBadMagic = 2,       // also a stream that ends before the header does
    kCryptDecryptFailed = 7,  // the source cannot be read or the target refuses a write
    kCryptEncryptFailed = 8,  // the same, while encrypting
};

// Whether `image` begins with the magic, compared without regard to letter case as the stream
// routines compare it.
bool HasEncryptedFileMagic(QByteArrayView image);
// The same for the start of the file `fileName`; false when it cannot be read.
bool FileHasEncryptedFileMagic(const QString& fileName);

// Decrypts the source from its current position to its end and appends the plain bytes at the
// target's current position, leaving the target's position at their end. The magic is compared
// without regard to letter case; a wrong or truncated header leaves the target untouched. After a
// failure while decrypting, what was written so far stays in the target.
int DecryptStream(QIODevice* source, QIODevice* target);
// DecryptStream over the file `fileName`, read whole first so that a file above `cap` bytes (a
// damaged one, or no file at all) is refused before any of it is decrypted; such a file and one
// that cannot be read give kCryptMissingStream.
int DecryptBoundedFile(const QString& fileName, qint64 cap, QIODevice* target);
// Writes magic, a fresh header and the source (from its current position to its end) encrypted
// at the target's current position.
int EncryptStream(QIODevice* source, QIODevice* target);

// Decrypts a whole file image into `block`. The magic is not checked: callers judge the plain
// bytes themselves. Images shorter than magic and header give false. After false the block is
// null.
bool DecryptBuffer(QByteArrayView image, DataBlock& block);
// The same for the file `fileName`; false when it cannot be read or when it holds more than
// `cap` bytes (a configuration file's cap unless another kind is read).
bool DecryptFileToMemory(const QString& fileName, DataBlock& block,
                         qint64 cap = kMaxConfigurationFileSize);
// Encrypts the file `plainFile` into `targetFile`. The target is replaced only once the whole
// file has been written; on false the previous target is left as it was.
bool EncryptFileToFile(const QString& plainFile, const QString& targetFile);
