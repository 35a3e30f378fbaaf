"""A tiny, deterministic XML writer: attributes keep the order given,
two-space indentation, LF line ends."""

import json


def escape_attr(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


def js(value):
    """Compact JSON text of a value, non-ASCII letters kept as they are."""
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def num(value):
    """Shortest decimal text of a number: 12 not 12.0, 0.5 stays 0.5."""
    if isinstance(value, str):
        return value
    if float(value).is_integer():
        return str(int(value))
    return repr(float(value))


class El:
    """One element: a tag, ordered attributes, children and comments.

    Children are El objects or ("comment", text) pairs; a text child makes
    the element hold that text only."""

    def __init__(self, tag, attrs=None, children=None, text=None):
        self.tag = tag
        self.attrs = list(attrs or [])
        self.children = list(children or [])
        self.text = text

    def add(self, child):
        self.children.append(child)
        return child

    def write(self, out, depth=0):
        pad = "  " * depth
        head = pad + "<" + self.tag
        for name, value in self.attrs:
            head += ' %s="%s"' % (name, escape_attr(value))
        if self.text is not None:
            out.append("%s>%s</%s>" % (head, escape_attr(self.text), self.tag))
            return
        if not self.children:
            if not self.attrs:
                raise ValueError("empty element <%s> would read as an empty text" % self.tag)
            out.append(head + "/>")
            return
        out.append(head + ">")
        for child in self.children:
            if isinstance(child, tuple):
                out.append("%s  <!-- %s -->" % (pad, child[1]))
            else:
                child.write(out, depth + 1)
        out.append("%s</%s>" % (pad, self.tag))


def document(root, declaration='<?xml version="1.0"?>', header_comment=None):
    lines = []
    if declaration:
        lines.append(declaration)
    if header_comment:
        lines.append("<!-- %s -->" % header_comment)
    root.write(lines)
    return "\n".join(lines) + "\n"
