#pragma once

#include <QObject>
#include <functional>
#include <span>

#include "device/modules/dictionary/DictionaryEntry.h"

class ModuleComponents;
class TZulConnection;
class TZulSerialData;

// Builds a data module's device values from the parameter dictionary, in the order a stored
// form gave them their properties: width, mask, counts and kind first, then the rest with the
// limits still free (the value is loading), defaults last. References to other components come
// in a second step, once every component of the module exists.

// The value of `entry`, owned by `owner` and named after the entry; still loading.
TZulSerialData* createDictionaryValue(const dictionary::Entry& entry, QObject* owner);

// Finds another component of the same module by name; null when there is none.
using ComponentLookup = std::function<QObject*(std::string_view name)>;

// The coefficient sources of `value` and their transformations. A coefficient's transformation
// makes the value read itself, which a value without its connection does without reaching for
// the library.
void resolveCoefficientSources(TZulSerialData& value, const dictionary::Entry& entry,
                               const ComponentLookup& lookup);

// Completes the values of `entries`, all already among `components`: their coefficient sources,
// then the end of their loading (first the values that feed another's coefficients, then the
// others in list order, so that every default converts with its coefficients in place), and
// only then the connection of those that reach the module. A value that ended its loading on a
// connection could read its shared byte from the module to reset a partial mask.
// Throws std::logic_error naming the first entry whose default cannot be converted.
void completeDictionaryValues(std::span<const dictionary::Entry> entries,
                              const ModuleComponents& components, TZulConnection* connection);
