// A module made of a whole library: its code comes from the library, linked in whole.
