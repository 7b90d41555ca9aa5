#pragma once

#include "ShortenedSetting.h"
#include "net/RetryWaits.h"

// Shortens the first wait between a request's attempts (the later ones double it), so that a
// test that goes through many retries spends its time on them rather than on waiting.
using ShortRetryWaits = ShortenedSetting<&RetryWaits::firstMs, &RetryWaits::set>;
