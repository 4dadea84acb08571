/*
 * Splits one change log text into blocks, once for English and once for Russian language tags, and
 * renders each result as HTML and as JSON.
 */
#include "fuzzsupport.h"

#include "core/helpers/changelog_p.h"

// A change log text resolved for both languages and rendered both ways.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace AppHelper;
    const QString raw = QString::fromUtf8(FuzzSupport::bytes(data, size));
    // Each list gives one language in hyphen, underscore and bare forms.
    const QStringList languages[] = {
        {QStringLiteral("en-US"), QStringLiteral("en-EN"), QStringLiteral("en")},
        {QStringLiteral("ru-RU"), QStringLiteral("ru"), QStringLiteral("ru_RU")},
    };
    for (const QStringList& keep : languages) {
        const QList<QString> blocks = ChangeLog::blocks(raw, keep);
        ChangeLog::html(blocks);
        ChangeLog::json(blocks);
    }
    return 0;
}
