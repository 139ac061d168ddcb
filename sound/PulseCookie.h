#pragma once

// libpulse sends the server a cookie read from the user's configuration folder (or ~/.pulse-cookie),
// which it makes when missing. Where it can neither read nor make one (HOME missing, unreadable or
// not a folder), it writes "Failed to load cookie file" (and maybe "Failed to get home directory")
// on stderr at every connection, then sends zeros. A local server of the same user, and PipeWire,
// need no cookie at all.

// Whether libpulse finds a cookie to read, given HOME and XDG_CONFIG_HOME (each null when unset;
// HOME unset means the user's entry in the password database, as for libpulse). One it would make
// is not in reach: a server that needs a cookie made its own where libpulse reads it, so a new one
// would be refused all the same.
bool PulseCookieWithinReach(const char* home, const char* configHome);

// Where no cookie is there to read and PULSE_COOKIE is unset, points PULSE_COOKIE at a file of
// zeros, which libpulse then reads without a word and without making a cookie file: for every
// libpulse client in the process, the game's stream and ALSA's configuration hook (asking whether
// a server runs) alike. Changes the environment: call before any thread starts.
void PreparePulseCookie();
