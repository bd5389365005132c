"""Page data: layout templates, page textures, binding pictures and the
picture of an empty photo cell."""


def write(program_folder):
    pass
