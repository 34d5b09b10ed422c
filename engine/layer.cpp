// Filled by the engine layer's first source.
