import type { ReactNode } from 'react';
import { color } from '../tokens/color';
import { fontSize, weight } from '../tokens/tokens';

/** A small form in a sheet: its title over its fields; Enter submits. */
export function SheetForm({ title, onSubmit, children }: { title: string; onSubmit(): void; children: ReactNode }) {
  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
      style={{ padding: 20, display: 'grid', gap: 12 }}
    >
      <h2 style={{ margin: 0, fontSize: fontSize.md, fontWeight: weight.bold, color: color.textPrimary }}>{title}</h2>
      {children}
    </form>
  );
}
