#pragma once

// While alive, GLib warnings and criticals of the default log domain are dropped. FluidSynth's
// DLS loader (libinstpatch) prints such messages when it is handed a damaged soundfont, which the
// sound layer already reports in its own words.
class GlibWarningsMuted {
public:
    GlibWarningsMuted();
    ~GlibWarningsMuted();
    GlibWarningsMuted(const GlibWarningsMuted&) = delete;
    GlibWarningsMuted& operator=(const GlibWarningsMuted&) = delete;

private:
    unsigned m_handler;
};
