// Colours of the turn processor's console lines and news texts: the same codes
// the news items carry.
#pragma once

#include "data/news_items.h"
