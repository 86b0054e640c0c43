// The floor for any OpenGL program on this machine, for the real-window
// typing benchmark: a GLFW window of the program's size drawing one textured
// quad over all of it, redrawn once per key press (the quad's texture moves a
// little, so each key shows) and at nothing else. It sleeps between events
// as the program does.
//   bare_gl_window
#define GLFW_INCLUDE_NONE
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
uniform vec2 shift;
out vec2 uv;
void main() {
  uv = position * 2.0 + shift;
  gl_Position = vec4(position * 2.0 - 1.0, 0.0, 1.0);
})";

const char* const kFragmentShader = R"(#version 330 core
in vec2 uv;
uniform sampler2D picture;
out vec4 colour;
void main() { colour = texture(picture, uv); })";

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

bool key_pressed = true;  // the first frame

void on_key(GLFWwindow*, int, int, int action, int) {
  if (action == GLFW_PRESS || action == GLFW_REPEAT) key_pressed = true;
}

}  // namespace

int main() {
  if (!glfwInit()) return 1;
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  GLFWwindow* window = glfwCreateWindow(1180, 780, "Bare GL window", nullptr, nullptr);
  if (window == nullptr) return 1;
  glfwMakeContextCurrent(window);
  glfwSwapInterval(0);
  glfwSetKeyCallback(window, on_key);

  const GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
  glLinkProgram(program);
  const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);
  // A checkerboard, so a moved texture changes pixels all over the window.
  constexpr int kSize = 256;
  std::vector<std::uint32_t> pixels(kSize * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = ((x / 16 + y / 16) % 2) ? 0xFFF0E0D0u : 0xFF302010u;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glUseProgram(program);
  const GLint shift = glGetUniformLocation(program, "shift");

  int keys = 0;
  while (!glfwWindowShouldClose(window)) {
    glfwWaitEvents();
    if (!key_pressed) continue;
    key_pressed = false;
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT);
    glUniform2f(shift, static_cast<float>(keys++ % 16) / 256.0f, 0.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glfwSwapBuffers(window);
  }
  glfwTerminate();
  return 0;
}
