#pragma once
// The six filter rows in the settings store: "StatoFiltro" + r,
// "TFreqInizioFiltro" + r, "TFreqFineFiltro" + r, "TAttenuazioneFiltro" + r.
#include "base/settings.h"
#include "meters/filtertable.h"

#include <vector>

namespace filterstore {

// The stored rows from row 0 on, up to (not including) the first row whose
// enable flag is absent, not a number or neither 0 nor 1. Texts that are
// absent read as empty.
std::vector<FilterRow> restore();

// The values that save all six rows, enabled or not, in row order.
SettingsStore::Values values(const FilterTable::Rows& rows);

}  // namespace filterstore
