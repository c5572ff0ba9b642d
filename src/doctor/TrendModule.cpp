/*
 * Looks up the chart's maker in the module by name and calls it.
 */
#include "doctor/TrendView.h"

#include "core/ProgramModule.h"

namespace TrendModule {

TrendView *create(QWidget *box)
{
    using Entry = TrendView *(*)(QWidget *);
    // Nothing checks this cast: Entry must match the exported function's signature.
    const auto entry =
        reinterpret_cast<Entry>(ProgramModule::entry(FileName, "bplgTrendView", QStringLiteral("血圧の推移のグラフ")));
    return entry(box);
}

} // namespace TrendModule
