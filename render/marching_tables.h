// Constant lookup tables of marching cubes (256 corner configurations).
#pragma once

// 12-bit mask of the cube edges cut by the surface, per configuration.
extern const int marchingEdgeTable[256];

// Up to five triangles per configuration as edge-number triples, then -1.
extern const int marchingTriangleTable[256][16];
