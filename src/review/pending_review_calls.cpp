#include "review/pending_review_calls.h"

