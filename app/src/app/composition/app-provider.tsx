import type { ReactNode } from 'react';
import { AppServicesContext, type AppServices } from '../feature-api/app-services';
import { I18nProvider } from '../../ui/i18n/i18n';
import { KeyValueStorageContext } from '../../ui/storage/storage-context';

/** The one provider that hands the composition root's services to React. */
export function AppProvider({ services, children }: { services: AppServices; children: ReactNode }) {
  return (
    <AppServicesContext.Provider value={services}>
      <KeyValueStorageContext.Provider value={services.core.storage}>
        <I18nProvider>{children}</I18nProvider>
      </KeyValueStorageContext.Provider>
    </AppServicesContext.Provider>
  );
}
