// Filled by the common layer's first source.
