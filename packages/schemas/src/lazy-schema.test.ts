import { describe, expect, it, vi } from 'vitest';
import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

function counted<S extends z.ZodType>(make: () => S) {
  const build = vi.fn(make);
  return { schema: lazySchema(build), build };
}

describe('a schema built on first use', () => {
  it('is not built until something asks it, and is built once', () => {
    const { schema, build } = counted(() => z.object({ id: z.string() }));
    const outer = lazySchema(() => z.object({ item: schema }));
    expect(build).not.toHaveBeenCalled();
    expect(outer.parse({ item: { id: 'a' } })).toEqual({ item: { id: 'a' } });
    expect(schema.safeParse({ id: 1 }).success).toBe(false);
    expect(build).toHaveBeenCalledTimes(1);
  });

  const item = lazySchema(() => z.object({ kind: z.literal('a'), n: z.number().int().positive() }));
  const other = lazySchema(() => z.object({ kind: z.literal('b'), text: z.string().trim().min(1) }));
  // Every way the application composes schemas, over lazy parts, with a good and a bad value each.
  it.each<[string, z.ZodType, unknown, unknown]>([
    ['as a field', z.object({ item }), { item: { kind: 'a', n: 2 } }, { item: { kind: 'a', n: 0 } }],
    ['in a list', z.array(item), [{ kind: 'a', n: 1 }], [{ kind: 'b', n: 1 }]],
    [
      'in a discriminated union',
      z.discriminatedUnion('kind', [item, other]),
      { kind: 'b', text: ' x ' },
      { kind: 'c' },
    ],
    ['in a union', z.union([item, other]), { kind: 'a', n: 3 }, { kind: 'b', text: '  ' }],
    ['extended', item.extend({ tag: z.string() }), { kind: 'a', n: 1, tag: 't' }, { kind: 'a', n: 1 }],
    ['picked', item.pick({ n: true }), { n: 5 }, { n: -1 }],
    ['made optional and nullable', item.nullish(), null, { kind: 'a' }],
    ['transformed', item.transform((v) => v.n * 2), { kind: 'a', n: 2 }, 'a'],
  ])('%s', (_name, schema, good, bad) => {
    expect(schema.safeParse(good).success).toBe(true);
    expect(schema.safeParse(bad).success).toBe(false);
  });

  it('answers like the schema it stands for', () => {
    const plain = z.object({ kind: z.literal('b'), text: z.string().trim().min(1) });
    expect(other).toBeInstanceOf(z.ZodObject);
    expect(Object.keys(other.shape)).toEqual(['kind', 'text']);
    expect(other.safeParse({ kind: 'b', text: ' ' }).error?.issues).toEqual(
      plain.safeParse({ kind: 'b', text: ' ' }).error?.issues,
    );
    expect(other.parse({ kind: 'b', text: ' x ' })).toEqual({ kind: 'b', text: 'x' });
  });
});
