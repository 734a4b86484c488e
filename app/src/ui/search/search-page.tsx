import type { ReactNode, RefObject, UIEvent } from 'react';
import { useNavigate } from 'react-router';
import { useI18n } from '../i18n/i18n';
import { goBackOrHome } from '../navigation/go-back';
import { Button } from '../primitives/button';
import { Input } from '../primitives/input';
import { color } from '../tokens/color';

export interface SearchPageProps {
  testId: string;
  inputTestId: string;
  value: string;
  placeholder: string;
  onChangeText(text: string): void;
  /** The box around the field, for the page that focuses it. */
  inputBox: RefObject<HTMLDivElement | null>;
  /** Drawn between the header and the results (a notice about the results). */
  notice?: ReactNode;
  onScroll?(event: UIEvent<HTMLDivElement>): void;
  children: ReactNode;
}

/** A search page: the field with Cancel (back, or home when there is no page to go back to) over its results. */
export function SearchPage({ inputBox, notice, onScroll, children, ...field }: SearchPageProps) {
  const { t } = useI18n();
  const navigate = useNavigate();
  return (
    <main
      data-testid={field.testId}
      style={{ position: 'absolute', inset: 0, display: 'flex', flexDirection: 'column', background: color.bgApp }}
    >
      <header style={{ display: 'flex', alignItems: 'center', gap: 8, padding: '10px 12px', flexShrink: 0 }}>
        <div ref={inputBox} style={{ flex: 1 }}>
          <Input
            data-testid={field.inputTestId}
            size="sm"
            value={field.value}
            placeholder={field.placeholder}
            onChangeText={field.onChangeText}
          />
        </div>
        <Button variant="ghost" size="sm" onPress={() => goBackOrHome(navigate)}>
          {t('common.cancel')}
        </Button>
      </header>
      {notice}
      <div style={{ flex: 1, minHeight: 0, overflowY: 'auto' }} onScroll={onScroll}>
        {children}
      </div>
    </main>
  );
}
