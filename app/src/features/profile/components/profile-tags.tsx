import { useEffect, useState } from 'react';
import type { ProfileCardView } from '@lurq/core';
import { palette } from '../../../ui/tokens/palette';
import { color } from '../../../ui/tokens/color';
import { fontSize, radius } from '../../../ui/tokens/tokens';

// The passport palette's tag colours, taken in rotation.
const TAG_COLOURS = [
  { background: palette.violet[50], ink: palette.violet[600] },
  { background: palette.honey[50], ink: palette.honey[700] },
  { background: palette.blue[50], ink: palette.blue[600] },
  { background: palette.strawberry[50], ink: palette.strawberry[600] },
  { background: palette.green[50], ink: palette.green[600] },
  { background: palette.coffee[50], ink: palette.coffee[700] },
];

/**
 * The card's tags as chips; a chip with a description opens it in a bubble, one at a time. Any press elsewhere
 * on the page, or a scroll, closes it.
 */
export function ProfileTags({ tags }: { tags: ProfileCardView['tags'] }) {
  const [open, setOpen] = useState<number | null>(null);
  useEffect(() => {
    if (open === null) return undefined;
    const close = () => setOpen(null);
    // Registered after the opening press has finished bubbling, so that press does not close it again.
    const timer = setTimeout(() => {
      document.addEventListener('pointerdown', close);
      document.addEventListener('scroll', close, true);
    }, 0);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('pointerdown', close);
      document.removeEventListener('scroll', close, true);
    };
  }, [open]);
  if (tags.length === 0) return null;
  return (
    <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8, justifyContent: 'center' }}>
      {tags.map((tag, index) => {
        const look = TAG_COLOURS[index % TAG_COLOURS.length]!;
        const expanded = open === tag.id;
        return (
          <span key={tag.id} style={{ position: 'relative' }}>
            <button
              type="button"
              aria-expanded={tag.subtitle ? expanded : undefined}
              onClick={() => (tag.subtitle ? setOpen(expanded ? null : tag.id) : undefined)}
              style={{
                border: 'none',
                borderRadius: radius.pill,
                padding: '6px 12px',
                background: look.background,
                color: look.ink,
                fontSize: fontSize.sm,
                fontWeight: 600,
                cursor: tag.subtitle ? 'pointer' : 'default',
              }}
            >
              {tag.title}
            </button>
            {expanded && tag.subtitle ? (
              <span
                role="tooltip"
                style={{
                  position: 'absolute',
                  bottom: 'calc(100% + 6px)',
                  left: '50%',
                  transform: 'translateX(-50%)',
                  background: color.toastBg,
                  color: '#FFFFFF',
                  padding: '6px 10px',
                  borderRadius: radius.md,
                  fontSize: fontSize.xs,
                  whiteSpace: 'nowrap',
                  zIndex: 2,
                }}
              >
                {tag.subtitle}
              </span>
            ) : null}
          </span>
        );
      })}
    </div>
  );
}
