// Steps of the cross-link search that are built elsewhere. Until they land they do nothing.
#pragma once

void XodysDoubleCrosslinkSearch();
