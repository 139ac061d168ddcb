#pragma once

// libpulse sends the server a cookie read from the user's configuration folder (or ~/.pulse-cookie),
// which it makes when missing. Where it can neither read nor make one (HOME missing, unreadable or
// not a folder), it writes "Failed to load cookie file" (and maybe "Failed to get home directory")
// on stderr at every connection, then sends zeros. A local server of the same user, and PipeWire,
// need no cookie at all.

// Whether libpulse finds or makes a cookie without a word, given HOME and XDG_CONFIG_HOME (each
// null when unset; HOME unset means the user's entry in the password database, as for libpulse).
bool PulseCookieWithinReach(const char* home, const char* configHome);

// Where libpulse's own cookie is out of reach and PULSE_COOKIE is unset, points PULSE_COOKIE at a
// file of zeros, the cookie libpulse would send anyway, which it then reads without a word: for
// every libpulse client in the process, the game's stream and ALSA's configuration hook (asking
// whether a server runs) alike. Changes the environment: call before any thread starts.
void PreparePulseCookie();
