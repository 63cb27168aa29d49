/*
 * Checks how shader programs report build errors and handle uniforms, using the shared test
 * context. Broken sources must throw an error naming the program and the failing step, followed by
 * the driver's log. A working program must find its uniform and tolerate a name it does not have.
 */
#include "platform/gpu/ShaderProgram.h"

#include "platform/gpu/GpuError.h"
#include "tests/platform/gpu/GpuTestContext.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

const QString kVertex = QStringLiteral("in vec4 position; void main() { gl_Position = position; }\n");

} // namespace

TEST(ShaderProgramTest, ErrorsCarryTheStageAndTheCompilerLog)
{
    // Called first because compiling needs a context current on this thread.
    test::gpuContext();
    struct Case {
        const char* name;
        QString vertex;
        QString fragment;
        const char* expected;
    };
    // Each case has one fault: a missing semicolon, an empty expression, or an input that no
    // vertex output feeds. In the last, both stages compile alone, so only linking can fail.
    const Case cases[] = {
        {"fragment syntax", kVertex,
         QStringLiteral("precision mediump float; out vec4 c; void main() { c = vec4(1.0) }\n"),
         "fragment stage of shader \"broken\" does not compile: "},
        {"vertex syntax", QStringLiteral("void main() { gl_Position = ; }\n"),
         QStringLiteral("precision mediump float; out vec4 c; void main() { c = vec4(1.0); }\n"),
         "vertex stage of shader \"broken\" does not compile: "},
        {"link: varying without writer", kVertex,
         QStringLiteral("precision mediump float; in vec2 missing; out vec4 c; void main() { c = vec4(missing, 0, 1); }\n"),
         "Shader \"broken\" does not link: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ShaderProgram program(QStringLiteral("broken"), c.vertex, c.fragment);
            ADD_FAILURE() << "no error";
        } catch (const GpuError& error) {
            const QString message = error.message();
            // Only the fixed part is compared, as the log's wording depends on the driver.
            EXPECT_TRUE(message.contains(QLatin1String(c.expected))) << message.toStdString();
            // The log follows: more than the fixed text.
            EXPECT_GT(message.size(), QString::fromLatin1(c.expected).size() + 8) << message.toStdString();
        }
    }
}

TEST(ShaderProgramTest, UniformLocationsAreFoundAndUnknownNamesAreHarmless)
{
    test::gpuContext();
    ShaderProgram program(QStringLiteral("colour"), kVertex,
                          QStringLiteral("precision mediump float; uniform vec4 tint; out vec4 c; void main() { c = tint; }\n"));
    // Bound before the uniforms are set, since glUniform calls act on the program in use.
    program.use();
    // The shader reads `tint`, so the compiler cannot drop it and its location is not -1.
    EXPECT_GE(program.uniformLocation("tint"), 0);
    EXPECT_EQ(program.uniformLocation("absent"), -1);
    program.setUniform("absent", 1.0f);
    program.setUniform("tint", QVector4D(1, 0, 0, 1));
    // OpenGL ignores a uniform set at location -1, so neither call may leave an error behind.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
