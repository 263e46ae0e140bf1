// The keyboard commands.
#pragma once

// GLUT keyboard callback; only the low 8 bits of key are used.
void keyboard(unsigned char key, int x, int y);
