/*
 * Writes one import's record out as a single line of text: a note that it was skipped, or its
 * account and instance lists joined with commas, its counts, and the errors as a number only.
 */
#include "core/LegacyImportResult.h"

using namespace Qt::StringLiterals;

namespace LegacyImport {

QString Result::summary() const
{
    // Built by concatenation: names and paths may hold "%" followed by digits.
    if (!ran)
        return u"skipped (done before or no old launcher data at "_s + source + u')';
    const QString separator = u", "_s;
    // Without a main instance "-" stands in its place, and an empty list leaves "[]".
    return u"from "_s + source + u": accounts added ["_s + accountsAdded.join(separator)
           + u"] skipped ["_s + accountsSkipped.join(separator) + u"]; main instance "_s
           + (mainInstance.isEmpty() ? u"-"_s : mainInstance) + u"; other instances ["_s
           + otherInstances.join(separator) + u"]; files copied "_s + QString::number(filesCopied)
           + u", kept existing "_s + QString::number(filesKeptExisting) + u", worlds "_s
           + QString::number(worlds) + u", mods "_s + QString::number(mods) + u", memory "_s
           + (memoryCarried ? u"yes"_s : u"no"_s) + u", errors "_s + QString::number(errors.size());
}

} // namespace LegacyImport
