// Filled by the search layer's first source.
