// The program's picture, sources and outputs, made once the application knows it is the
// running instance: the scene renderer and its frame clock, the slide renderer, cameras,
// screen capture, movies and the virtual camera's sink. Each is installed where the shell
// reaches it, and taken out again (in reverse order) when the parts go.
#pragma once

#include <memory>

namespace vantle {

class ProgramParts {
public:
    ProgramParts();
    ~ProgramParts();
    ProgramParts(const ProgramParts&) = delete;
    ProgramParts& operator=(const ProgramParts&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace vantle
