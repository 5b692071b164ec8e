#pragma once

class DataBlock;

// Modules that take encrypted images (type 60, sub-types 6 and 7) expect their first record
// without its byte count and address. Rewrites the block in place: its first 44 characters
// become that record, the rest stays where it was and the length does not change. Returns 0, or
// -4 for an empty block and -5 when the first line does not begin, whatever the letter case,
// with the encrypted image's record.
int rewriteEncryptedImageRecord(DataBlock& block);
