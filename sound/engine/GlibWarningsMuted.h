#pragma once

// While alive, GLib warnings and criticals of the default log domain are dropped. FluidSynth's
// DLS loader (libinstpatch) prints such messages when it is handed a damaged soundfont, which the
// sound layer already reports in its own words.
class CGlibWarningsMuted {
public:
    CGlibWarningsMuted();
    ~CGlibWarningsMuted();
    CGlibWarningsMuted(const CGlibWarningsMuted&) = delete;
    CGlibWarningsMuted& operator=(const CGlibWarningsMuted&) = delete;

private:
    unsigned m_handler;
};
