#pragma once

#include <cstddef>
#include <vector>

// The programs kept ready to play: the most recently used ones, up to a number of slots that each
// hold one. Says which program to load into which slot so every wanted program
// holds one, replacing only programs no longer wanted. Not thread-safe: its owner locks.
class ReadyPrograms {
public:
    static constexpr int NONE = -1;

    struct Load {
        std::size_t slot;
        int program;
        int replaced = NONE;  // the program the slot held
    };

    explicit ReadyPrograms(std::size_t slots);

    // The program was used: it becomes the most recent, and the least recent one beyond the slots'
    // number is no longer wanted. False when it already was the most recent (nothing changed).
    bool Use(int program);
    // The programs wanted, most recent first.
    const std::vector<int>& Wanted() const { return m_wanted; }
    // What to load so that every wanted program holds a slot; empty when they all do.
    std::vector<Load> Plan() const;
    // The slot now holds the program.
    void Loaded(const Load& load);
    bool AllLoaded() const;
    bool IsLoaded(int program) const { return Holds(m_slots, program); }
    // The programs the slots hold, in ascending order.
    std::vector<int> LoadedPrograms() const;

private:
    static bool Holds(const std::vector<int>& slots, int program);

    std::vector<int> m_wanted;
    std::vector<int> m_slots;
};
