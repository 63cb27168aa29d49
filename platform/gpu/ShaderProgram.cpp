/*
 * Compiles a vertex and a fragment stage, links them into one program and sets its uniforms by
 * name. A stage or link failure becomes a GpuError that carries the driver's log, and the GL
 * objects made up to then are deleted first. Uniform locations are looked up once per name and
 * then served from locations_. Call use before setUniform, because GL writes uniforms to the
 * program in use.
 */
#include "platform/gpu/ShaderProgram.h"

#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuError.h"

#include <QtGlobal>

#include <vector>

namespace vantle {

namespace {

QString infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // A length of 0 means there is no log; the minimum of one zero byte still gives a terminated,
    // empty string.
    std::vector<char> text(std::size_t(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    else
        glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    return QString::fromUtf8(text.data()).trimmed();
}

GLuint compile(const QString& label, GLenum stage, const QString& source)
{
    const QByteArray text = QByteArrayLiteral("#version 300 es\n") + source.toUtf8();
    const char* sources[] = {text.constData()};
    const GLint lengths[] = {GLint(text.size())};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, sources, lengths);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        const QString log = infoLog(shader, false);
        glDeleteShader(shader);
        throw GpuError(QStringLiteral("The %1 stage of shader \"%2\" does not compile: %3")
                           .arg(stage == GL_VERTEX_SHADER ? QStringLiteral("vertex") : QStringLiteral("fragment"),
                                label, log));
    }
    return shader;
}

} // namespace

ShaderProgram::ShaderProgram(QString label, const QString& vertexSource, const QString& fragmentSource)
    : label_(std::move(label))
{
    const GpuContext* context = GpuContext::ofThisThread();
    if (!context || !context->isCurrent()) qFatal("A shader was made without a current GPU context on this thread");
    const GLuint vertex = compile(label_, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = compile(label_, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // Shader names are plain integers that nothing releases automatically, so the finished
        // vertex stage is deleted before the error travels on.
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // An attached shader is only marked for deletion; it goes away together with the program, so
    // no handle has to be kept.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        const QString log = infoLog(program_, true);
        // The destructor does not run after a throw from here, so the program is deleted now, once
        // its log has been read.
        glDeleteProgram(program_);
        throw GpuError(QStringLiteral("Shader \"%1\" does not link: %2").arg(label_, log));
    }
}

ShaderProgram::~ShaderProgram()
{
    glDeleteProgram(program_);
}

void ShaderProgram::use() const
{
    glUseProgram(program_);
}

GLint ShaderProgram::uniformLocation(const char* name) const
{
    auto found = locations_.find(name);
    if (found != locations_.end()) return found->second;
    const GLint location = glGetUniformLocation(program_, name);
    // A name the program does not use gives -1, which is remembered as well. GL silently ignores
    // writes to location -1, so setting such a uniform has no effect.
    locations_.emplace(name, location);
    return location;
}

void ShaderProgram::setUniform(const char* name, int value) const
{
    glUniform1i(uniformLocation(name), value);
}

void ShaderProgram::setUniform(const char* name, float value) const
{
    glUniform1f(uniformLocation(name), value);
}

void ShaderProgram::setUniform(const char* name, const QVector2D& value) const
{
    glUniform2f(uniformLocation(name), value.x(), value.y());
}

void ShaderProgram::setUniform(const char* name, const QVector3D& value) const
{
    glUniform3f(uniformLocation(name), value.x(), value.y(), value.z());
}

void ShaderProgram::setUniform(const char* name, const QVector4D& value) const
{
    glUniform4f(uniformLocation(name), value.x(), value.y(), value.z(), value.w());
}

void ShaderProgram::setUniform(const char* name, const QMatrix4x4& value) const
{
    // QMatrix4x4 stores its values column by column, as GL expects, so no transposing is asked
    // for.
    glUniformMatrix4fv(uniformLocation(name), 1, GL_FALSE, value.constData());
}

} // namespace vantle
