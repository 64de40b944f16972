// What a session lets an onlooker (a test) see and steer at moments of a
// run: the session is given one, the services and the script call it. Every
// moment does nothing by default.
#pragma once

#include <string>

namespace platform {

class Machine;

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // After every line joinform's file channel takes: acts in the middle of
    // a section.
    virtual void lineWritten(Machine& pc) { (void)pc; }
    // Whether the video card answers the graphics kernel's detection as a
    // VGA; false fails InitGraph with grNotDetected (an adapter gone bad).
    virtual bool videoAnswersAsVga(Machine& pc) {
        (void)pc;
        return true;
    }
    // A script's `shot FILE`: true when the observer took it, and no picture
    // is made.
    virtual bool shotTaken(const std::string& file, Machine& pc) {
        (void)file;
        (void)pc;
        return false;
    }
};

}  // namespace platform
